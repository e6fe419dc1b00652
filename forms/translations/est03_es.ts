<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES" sourcelanguage="pt_BR">
<context>
    <name>TF_REstoqueGeral</name>
    <message>
        <source>Empresa</source>
        <translation>Empresa</translation>
    </message>
    <message>
        <source>Almoxarifado</source>
        <translation>Almacén</translation>
    </message>
    <message>
        <source>Linha de Produto</source>
        <translation>Línea de Producto</translation>
    </message>
    <message>
        <source>Câmara</source>
        <translation>Cámara</translation>
    </message>
    <message>
        <source>Contrato</source>
        <translation>Contrato</translation>
    </message>
    <message>
        <source>Tipo Conservação</source>
        <translation>Tipo Conservación</translation>
    </message>
    <message>
        <source>Código Produto</source>
        <translation>Código Producto</translation>
    </message>
    <message>
        <source>    Mix de Produto</source>
        <translation>    Mix de Producto</translation>
    </message>
    <message>
        <source>SIF</source>
        <translation>SIF</translation>
    </message>
    <message>
        <source>Tipo Produto</source>
        <translation>Tipo Producto</translation>
    </message>
    <message>
        <source>Tendal</source>
        <translation>Tendal</translation>
    </message>
    <message>
        <source>Desossa</source>
        <translation>Deshuese</translation>
    </message>
    <message>
        <source>Miúdos</source>
        <translation>Menudencias</translation>
    </message>
    <message>
        <source>Sub-Produto</source>
        <translation>Subproducto</translation>
    </message>
    <message>
        <source>    Data Produção</source>
        <translation>    Fecha Producción</translation>
    </message>
    <message>
        <source> Data Embalagem</source>
        <translation> Fecha Embalaje</translation>
    </message>
    <message>
        <source>a</source>
        <translation>a</translation>
    </message>
    <message>
        <source>à</source>
        <translation>a</translation>
    </message>
    <message>
        <source>Dias Estoque</source>
        <translation>Días Stock</translation>
    </message>
    <message>
        <source>Espécie Movimento</source>
        <translation>Especie Movimiento</translation>
    </message>
    <message>
        <source>           Data Base</source>
        <translation>           Fecha Base</translation>
    </message>
    <message>
        <source>Lote Abate</source>
        <translation>Lote Faena</translation>
    </message>
    <message>
        <source>Listar Somente Caixas em Câmaras Disponíveis para Venda</source>
        <translation>Listar Solo Cajas en Cámaras Disponibles para Venta</translation>
    </message>
    <message>
        <source>Produção Bloqueada</source>
        <translation>Producción Bloqueada</translation>
    </message>
    <message>
        <source>Listar</source>
        <translation>Listar</translation>
    </message>
    <message>
        <source>Não Listar</source>
        <translation>No Listar</translation>
    </message>
    <message>
        <source>Lista somente bloqueadas</source>
        <translation>Lista solo bloqueadas</translation>
    </message>
    <message>
        <source>Quebra</source>
        <translation>Quiebre</translation>
    </message>
    <message>
        <source>por Linha de Produto</source>
        <translation>por Línea de Producto</translation>
    </message>
    <message>
        <source>por Contrato</source>
        <translation>por Contrato</translation>
    </message>
    <message>
        <source>por Data de Produção</source>
        <translation>por Fecha de Producción</translation>
    </message>
    <message>
        <source>por Data de Embalagem e Data de Produção</source>
        <translation>por Fecha de Embalaje y Fecha de Producción</translation>
    </message>
    <message>
        <source>por Produto e Data de Produção</source>
        <translation>por Producto y Fecha de Producción</translation>
    </message>
    <message>
        <source>por Câmara</source>
        <translation>por Cámara</translation>
    </message>
    <message>
        <source>por Código de Rastreabilidade</source>
        <translation>por Código de Trazabilidad</translation>
    </message>
    <message>
        <source>por Produto, Data de Produção e Validade</source>
        <translation>por Producto, Fecha de Producción y Vencimiento</translation>
    </message>
    <message>
        <source>por Produto, Data de Produção e SIF</source>
        <translation>por Producto, Fecha de Producción y SIF</translation>
    </message>
    <message>
        <source>por Família e Grupo</source>
        <translation>por Familia y Grupo</translation>
    </message>
    <message>
        <source>por Tipo Conversão</source>
        <translation>por Tipo Conversión</translation>
    </message>
    <message>
        <source>por Classificação Abate</source>
        <translation>por Clasificación Faena</translation>
    </message>
    <message>
        <source>por Nomenclatura e Linha de Produto</source>
        <translation>por Nomenclatura y Línea de Producto</translation>
    </message>
    <message>
        <source>por Lote Separação</source>
        <translation>por Lote Separación</translation>
    </message>
    <message>
        <source>por Camara e Endereço</source>
        <translation>por Cámara y Dirección</translation>
    </message>
    <message>
        <source>por Almoxarifado</source>
        <translation>por Almacén</translation>
    </message>
    <message>
        <source>por Data de Produção e Fornecedor</source>
        <translation>por Fecha de Producción y Proveedor</translation>
    </message>
    <message>
        <source>Endereço</source>
        <translation>Dirección</translation>
    </message>
    <message>
        <source>Rua</source>
        <translation>Calle</translation>
    </message>
    <message>
        <source>Coluna</source>
        <translation>Columna</translation>
    </message>
    <message>
        <source>Nível</source>
        <translation>Nivel</translation>
    </message>
    <message>
        <source>Apto</source>
        <translation>Apto</translation>
    </message>
    <message>
        <source>Opção</source>
        <translation>Opción</translation>
    </message>
    <message>
        <source>Analítico</source>
        <translation>Analítico</translation>
    </message>
    <message>
        <source>Sintético</source>
        <translation>Sintético</translation>
    </message>
    <message>
        <source>Ordem Código</source>
        <translation>Orden Código</translation>
    </message>
    <message>
        <source>Ordem Alfabética</source>
        <translation>Orden Alfabético</translation>
    </message>
    <message>
        <source>Agrupar Etiquetas Endereçadas</source>
        <translation>Agrupar Etiquetas con Dirección</translation>
    </message>
    <message>
        <source>&lt;Todas&gt;</source>
        <translation>&lt;Todas&gt;</translation>
    </message>
    <message>
        <source>&lt;Todos&gt;</source>
        <translation>&lt;Todos&gt;</translation>
    </message>
    <message>
        <source> &lt;Sem Contrato&gt;</source>
        <translation> &lt;Sin Contrato&gt;</translation>
    </message>
    <message>
        <source>&lt;Sem Câmara&gt;</source>
        <translation>&lt;Sin Cámara&gt;</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>..:: Atenção ::..</source>
        <translation>..:: Atención ::..</translation>
    </message>
    <message>
        <source>ATENÇÃO! A quebra por Classificação Abate só é possível para produtos do tipo Tendal.</source>
        <translation>¡ATENCIÓN! El quiebre por Clasificación Faena solo es posible para productos del tipo Tendal.</translation>
    </message>
    <message>
        <source>ATENÇÃO! É necessário informar o Mix de Produto. Por favor verifique.</source>
        <translation>¡ATENCIÓN! Es necesario informar el Mix de Producto. Por favor verifique.</translation>
    </message>
    <message>
        <source>ATENÇÃO! É necessário informar a quantidade de Dias Estoque Inicial. Por favor verifique.</source>
        <translation>¡ATENCIÓN! Es necesario informar la cantidad de Días Stock Inicial. Por favor verifique.</translation>
    </message>
    <message>
        <source>ATENÇÃO! É necessário informar a quantidade de Dias Estoque Final. Por favor verifique.</source>
        <translation>¡ATENCIÓN! Es necesario informar la cantidad de Días Stock Final. Por favor verifique.</translation>
    </message>
    <message>
        <source>ATENÇÃO! A quantidade de Dias Estoque Final não pode ser menor que a quantidade de Dias Estoque Inicial. Por favor verifique.</source>
        <translation>¡ATENCIÓN! La cantidad de Días Stock Final no puede ser menor que la cantidad de Días Stock Inicial. Por favor verifique.</translation>
    </message>
    <message>
        <source>Almoxarifado não localizado!</source>
        <translation>¡Almacén no encontrado!</translation>
    </message>
    <message>
        <source>Atenção! Para os parâmetros informados não existe dados para ser impresso!</source>
        <translation>¡Atención! ¡Para los parámetros informados no hay datos para imprimir!</translation>
    </message>
    <message>
        <source>Endereço inválido ou não cadastrado.</source>
        <translation>Dirección inválida o no registrada.</translation>
    </message>
    <message>
        <source>Mix de Produto não encontrado ou não cadastrado no sistema!</source>
        <translation>¡Mix de Producto no encontrado o no registrado en el sistema!</translation>
    </message>
    <message>
        <source>Não existe dados para Impressão</source>
        <translation>No hay datos para Impresión</translation>
    </message>
    <message>
        <source>OPERAÇÃO NÃO PERMITIDA!  Não é possivel utilizar a opção de Filtro por Data Base existem etiquetas expedidas ou canceladas sem registro no campo data movimentação saída</source>
        <translation>¡OPERACIÓN NO PERMITIDA!  No es posible utilizar la opción de Filtro por Fecha Base: existen etiquetas expedidas o canceladas sin registro en el campo fecha movimiento salida</translation>
    </message>
    <message>
        <source>Período de Embalagem inválido!</source>
        <translation>¡Período de Embalaje inválido!</translation>
    </message>
    <message>
        <source>Período de Produção inválido!</source>
        <translation>¡Período de Producción inválido!</translation>
    </message>
    <message>
        <source>Produto não encontrado para esta linha ou não cadastrado no sistema!</source>
        <translation>¡Producto no encontrado para esta línea o no registrado en el sistema!</translation>
    </message>
    <message>
        <source>Campo Inválido: %1</source>
        <translation>Campo Inválido: %1</translation>
    </message>
    <message>
        <source>Linha de Produto '%1' não cadastrada</source>
        <translation>Línea de Producto '%1' no registrada</translation>
    </message>
    <message>
        <source>Não foi informado o caminho para salvar o arquivo. Por favor, verifique!</source>
        <translation>No se informó la ruta para guardar el archivo. ¡Por favor, verifique!</translation>
    </message>
    <message>
        <source>Erro no filtro!</source>
        <translation>¡Error en el filtro!</translation>
    </message>
    <message>
        <source>Informe uma das situações, "Ativo" ou "Inativo" !</source>
        <translation>Informe una de las situaciones, "Activo" o "Inactivo" !</translation>
    </message>
    <message>
        <source>Erro desconhecido.</source>
        <translation>Error desconocido.</translation>
    </message>
</context>
<context>
    <name>TF_Print_Form5</name>
    <message>
        <source>E&amp;xportar</source>
        <translation>E&amp;xportar</translation>
    </message>
    <message>
        <source>Exportar</source>
        <translation>Exportar</translation>
    </message>
</context>
<context>
    <name>Shared</name>
    <message>
        <source>&amp;Cancela</source>
        <translation>&amp;Cancela</translation>
    </message>
    <message>
        <source>Localiza um registro</source>
        <translation>Localiza un registro</translation>
    </message>
    <message>
        <source>&amp;Localizar</source>
        <translation>&amp;Localizar</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Mi&amp;núsculas</source>
        <translation>Mi&amp;núsculas</translation>
    </message>
    <message>
        <source>&amp;Maiúsculas</source>
        <translation>&amp;Mayúsculas</translation>
    </message>
    <message>
        <source>&amp;Idêntico</source>
        <translation>&amp;Idéntico</translation>
    </message>
    <message>
        <source>Imprimir o relatório</source>
        <translation>Imprimir el informe</translation>
    </message>
    <message>
        <source>&amp;Imprime</source>
        <translation>&amp;Imprime</translation>
    </message>
    <message>
        <source>Contendo</source>
        <translation>Conteniendo</translation>
    </message>
    <message>
        <source>Iniciado</source>
        <translation>Iniciado</translation>
    </message>
    <message>
        <source>Finalizado</source>
        <translation>Finalizado</translation>
    </message>
    <message>
        <source>&amp;Sair</source>
        <translation>&amp;Salir</translation>
    </message>
    <message>
        <source>&amp;Pesquisar</source>
        <translation>&amp;Buscar</translation>
    </message>
    <message>
        <source>Inverter Seleção</source>
        <translation>Invertir Selección</translation>
    </message>
    <message>
        <source>Fechar a janela</source>
        <translation>Cierre la ventana</translation>
    </message>
    <message>
        <source>Fechar a tela</source>
        <translation>Cierre la pantalla</translation>
    </message>
    <message>
        <source>Selecionar &amp;Tudo</source>
        <translation>Seleccionar &amp;Todo</translation>
    </message>
    <message>
        <source>Selecionar Todos</source>
        <translation>Seleccionar Todos</translation>
    </message>
    <message>
        <source>Desmarcar Todos</source>
        <translation>Desmarcar Todos</translation>
    </message>
    <message>
        <source>Pesquisa </source>
        <translation>Búsqueda </translation>
    </message>
    <message>
        <source>Ativos</source>
        <translation>Activos</translation>
    </message>
    <message>
        <source>Inativos</source>
        <translation>Inactivos</translation>
    </message>
    <message>
        <source>Imprimir os dados da consulta</source>
        <translation>Imprimir los datos de la consulta</translation>
    </message>
    <message>
        <source>Exibir o gráfico da consulta</source>
        <translation>Mostrar el gráfico de la consulta</translation>
    </message>
    <message>
        <source>&amp;Gráfico</source>
        <translation>&amp;Gráfico</translation>
    </message>
    <message>
        <source>Exibir detalhes do item selecionado</source>
        <translation>Mostrar detalles del ítem seleccionado</translation>
    </message>
    <message>
        <source>&amp;Detalhes</source>
        <translation>&amp;Detalles</translation>
    </message>
    <message>
        <source>Considera o final do campo para executar a pesquisa</source>
        <translation>Considera el final del campo para ejecutar la búsqueda</translation>
    </message>
    <message>
        <source>Finalizado por</source>
        <translation>Finalizado por</translation>
    </message>
    <message>
        <source>Considera o início do campo para executar a pesquisa</source>
        <translation>Considera el inicio del campo para ejecutar la búsqueda</translation>
    </message>
    <message>
        <source>Iniciado por</source>
        <translation>Iniciado por</translation>
    </message>
    <message>
        <source>Considera o conteúdo do campo para executar a pesquisa</source>
        <translation>Considera el contenido del campo para ejecutar la búsqueda</translation>
    </message>
    <message>
        <source>Conteúdo</source>
        <translation>Contenido</translation>
    </message>
    <message>
        <source>&amp;Tabela</source>
        <translation>&amp;Tabla</translation>
    </message>
    <message>
        <source>Modo de Pesquisa:</source>
        <translation>Modo de Búsqueda:</translation>
    </message>
    <message>
        <source>Localizar:</source>
        <translation>Localizar:</translation>
    </message>
    <message>
        <source>Próximo</source>
        <translation>Próximo</translation>
    </message>
    <message>
        <source>&lt;Inserir um Título&gt;</source>
        <translation>&lt;Insertar un Título&gt;</translation>
    </message>
</context>
<context>
    <name>TF_Preview</name>
    <message>
        <source>Visualização</source>
        <translation>Vista previa</translation>
    </message>
    <message>
        <source>Paginação</source>
        <translation>Paginación</translation>
    </message>
    <message>
        <source>Última página</source>
        <translation>Última página</translation>
    </message>
    <message>
        <source>Próxima página</source>
        <translation>Página siguiente</translation>
    </message>
    <message>
        <source>Página anterior</source>
        <translation>Página anterior</translation>
    </message>
    <message>
        <source>Primeira página</source>
        <translation>Primera página</translation>
    </message>
    <message>
        <source>Ir para a página ...</source>
        <translation>Ir a la página ...</translation>
    </message>
    <message>
        <source>Ir para página ...</source>
        <translation>Ir a página ...</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Tamanho Normal</source>
        <translation>Tamaño Normal</translation>
    </message>
    <message>
        <source>Página Inteira</source>
        <translation>Página Entera</translation>
    </message>
    <message>
        <source>Largura da Página</source>
        <translation>Ancho de la Página</translation>
    </message>
    <message>
        <source>Miniaturas</source>
        <translation>Miniaturas</translation>
    </message>
    <message>
        <source>Páginas</source>
        <translation>Páginas</translation>
    </message>
</context>
<context>
    <name>TF_RelatorioExportar</name>
    <message>
        <source>Excel (relatório formatado)</source>
        <translation>Excel (informe con formato)</translation>
    </message>
    <message>
        <source>Exportar</source>
        <translation>Exportar</translation>
    </message>
    <message>
        <source>Caminho</source>
        <translation>Ruta</translation>
    </message>
    <message>
        <source>Formato</source>
        <translation>Formato</translation>
    </message>
    <message>
        <source>Excel</source>
        <translation>Excel</translation>
    </message>
    <message>
        <source>PDF</source>
        <translation>PDF</translation>
    </message>
    <message>
        <source>&amp;Salvar</source>
        <translation>&amp;Guardar</translation>
    </message>
    <message>
        <source>Salvar</source>
        <translation>Guardar</translation>
    </message>
</context>
<context>
    <name>TF_ProcessarContabilizacaoInconsistencia</name>
    <message>
        <source>Inconsistências Contábeis</source>
        <translation>Inconsistencias Contables</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Descripción</translation>
    </message>
    <message>
        <source>Espécie</source>
        <translation>Especie</translation>
    </message>
</context>
<context>
    <name>TF_Erro</name>
    <message>
        <source>Mensagem</source>
        <translation>Mensaje</translation>
    </message>
    <message>
        <source>Copiar informações técnicas</source>
        <translation>Copiar información técnica</translation>
    </message>
</context>
</TS>
