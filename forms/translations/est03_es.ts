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
</TS>
