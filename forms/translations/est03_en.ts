<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="pt_BR">
<context>
    <name>TF_REstoqueGeral</name>
    <message>
        <source>Empresa</source>
        <translation>Company</translation>
    </message>
    <message>
        <source>Almoxarifado</source>
        <translation>Warehouse</translation>
    </message>
    <message>
        <source>Linha de Produto</source>
        <translation>Product Line</translation>
    </message>
    <message>
        <source>Câmara</source>
        <translation>Chamber</translation>
    </message>
    <message>
        <source>Contrato</source>
        <translation>Contract</translation>
    </message>
    <message>
        <source>Tipo Conservação</source>
        <translation>Conservation Type</translation>
    </message>
    <message>
        <source>Código Produto</source>
        <translation>Product Code</translation>
    </message>
    <message>
        <source>    Mix de Produto</source>
        <translation>    Product Mix</translation>
    </message>
    <message>
        <source>SIF</source>
        <translation>SIF</translation>
    </message>
    <message>
        <source>Tipo Produto</source>
        <translation>Product Type</translation>
    </message>
    <message>
        <source>Tendal</source>
        <translation>Carcass</translation>
    </message>
    <message>
        <source>Desossa</source>
        <translation>Deboning</translation>
    </message>
    <message>
        <source>Miúdos</source>
        <translation>Offal</translation>
    </message>
    <message>
        <source>Sub-Produto</source>
        <translation>By-Product</translation>
    </message>
    <message>
        <source>    Data Produção</source>
        <translation>    Production Date</translation>
    </message>
    <message>
        <source> Data Embalagem</source>
        <translation> Packing Date</translation>
    </message>
    <message>
        <source>a</source>
        <translation>to</translation>
    </message>
    <message>
        <source>à</source>
        <translation>to</translation>
    </message>
    <message>
        <source>Dias Estoque</source>
        <translation>Days in Stock</translation>
    </message>
    <message>
        <source>Espécie Movimento</source>
        <translation>Movement Kind</translation>
    </message>
    <message>
        <source>           Data Base</source>
        <translation>           Base Date</translation>
    </message>
    <message>
        <source>Lote Abate</source>
        <translation>Slaughter Lot</translation>
    </message>
    <message>
        <source>Listar Somente Caixas em Câmaras Disponíveis para Venda</source>
        <translation>List Only Boxes in Chambers Available for Sale</translation>
    </message>
    <message>
        <source>Produção Bloqueada</source>
        <translation>Blocked Production</translation>
    </message>
    <message>
        <source>Listar</source>
        <translation>List</translation>
    </message>
    <message>
        <source>Não Listar</source>
        <translation>Do Not List</translation>
    </message>
    <message>
        <source>Lista somente bloqueadas</source>
        <translation>List blocked only</translation>
    </message>
    <message>
        <source>Quebra</source>
        <translation>Break</translation>
    </message>
    <message>
        <source>por Linha de Produto</source>
        <translation>by Product Line</translation>
    </message>
    <message>
        <source>por Contrato</source>
        <translation>by Contract</translation>
    </message>
    <message>
        <source>por Data de Produção</source>
        <translation>by Production Date</translation>
    </message>
    <message>
        <source>por Data de Embalagem e Data de Produção</source>
        <translation>by Packing Date and Production Date</translation>
    </message>
    <message>
        <source>por Produto e Data de Produção</source>
        <translation>by Product and Production Date</translation>
    </message>
    <message>
        <source>por Câmara</source>
        <translation>by Chamber</translation>
    </message>
    <message>
        <source>por Código de Rastreabilidade</source>
        <translation>by Traceability Code</translation>
    </message>
    <message>
        <source>por Produto, Data de Produção e Validade</source>
        <translation>by Product, Production Date and Expiry</translation>
    </message>
    <message>
        <source>por Produto, Data de Produção e SIF</source>
        <translation>by Product, Production Date and SIF</translation>
    </message>
    <message>
        <source>por Família e Grupo</source>
        <translation>by Family and Group</translation>
    </message>
    <message>
        <source>por Tipo Conversão</source>
        <translation>by Conversion Type</translation>
    </message>
    <message>
        <source>por Classificação Abate</source>
        <translation>by Slaughter Classification</translation>
    </message>
    <message>
        <source>por Nomenclatura e Linha de Produto</source>
        <translation>by Nomenclature and Product Line</translation>
    </message>
    <message>
        <source>por Lote Separação</source>
        <translation>by Picking Lot</translation>
    </message>
    <message>
        <source>por Camara e Endereço</source>
        <translation>by Chamber and Address</translation>
    </message>
    <message>
        <source>por Almoxarifado</source>
        <translation>by Warehouse</translation>
    </message>
    <message>
        <source>por Data de Produção e Fornecedor</source>
        <translation>by Production Date and Supplier</translation>
    </message>
    <message>
        <source>Endereço</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>Rua</source>
        <translation>Aisle</translation>
    </message>
    <message>
        <source>Coluna</source>
        <translation>Column</translation>
    </message>
    <message>
        <source>Nível</source>
        <translation>Level</translation>
    </message>
    <message>
        <source>Apto</source>
        <translation>Slot</translation>
    </message>
    <message>
        <source>Opção</source>
        <translation>Option</translation>
    </message>
    <message>
        <source>Analítico</source>
        <translation>Analytic</translation>
    </message>
    <message>
        <source>Sintético</source>
        <translation>Synthetic</translation>
    </message>
    <message>
        <source>Ordem Código</source>
        <translation>Code Order</translation>
    </message>
    <message>
        <source>Ordem Alfabética</source>
        <translation>Alphabetical Order</translation>
    </message>
    <message>
        <source>Agrupar Etiquetas Endereçadas</source>
        <translation>Group Addressed Labels</translation>
    </message>
    <message>
        <source>&lt;Todas&gt;</source>
        <translation>&lt;All&gt;</translation>
    </message>
    <message>
        <source>&lt;Todos&gt;</source>
        <translation>&lt;All&gt;</translation>
    </message>
    <message>
        <source> &lt;Sem Contrato&gt;</source>
        <translation> &lt;No Contract&gt;</translation>
    </message>
    <message>
        <source>&lt;Sem Câmara&gt;</source>
        <translation>&lt;No Chamber&gt;</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>..:: Atenção ::..</source>
        <translation>..:: Attention ::..</translation>
    </message>
    <message>
        <source>ATENÇÃO! A quebra por Classificação Abate só é possível para produtos do tipo Tendal.</source>
        <translation>ATTENTION! The break by Slaughter Classification is only possible for Carcass products.</translation>
    </message>
    <message>
        <source>ATENÇÃO! É necessário informar o Mix de Produto. Por favor verifique.</source>
        <translation>ATTENTION! The Product Mix must be given. Please check.</translation>
    </message>
    <message>
        <source>ATENÇÃO! É necessário informar a quantidade de Dias Estoque Inicial. Por favor verifique.</source>
        <translation>ATTENTION! The initial Days in Stock must be given. Please check.</translation>
    </message>
    <message>
        <source>ATENÇÃO! É necessário informar a quantidade de Dias Estoque Final. Por favor verifique.</source>
        <translation>ATTENTION! The final Days in Stock must be given. Please check.</translation>
    </message>
    <message>
        <source>ATENÇÃO! A quantidade de Dias Estoque Final não pode ser menor que a quantidade de Dias Estoque Inicial. Por favor verifique.</source>
        <translation>ATTENTION! The final Days in Stock cannot be less than the initial Days in Stock. Please check.</translation>
    </message>
    <message>
        <source>Almoxarifado não localizado!</source>
        <translation>Warehouse not found!</translation>
    </message>
    <message>
        <source>Atenção! Para os parâmetros informados não existe dados para ser impresso!</source>
        <translation>Attention! There is no data to print for the given parameters!</translation>
    </message>
    <message>
        <source>Endereço inválido ou não cadastrado.</source>
        <translation>Address invalid or not registered.</translation>
    </message>
    <message>
        <source>Mix de Produto não encontrado ou não cadastrado no sistema!</source>
        <translation>Product Mix not found or not registered in the system!</translation>
    </message>
    <message>
        <source>Não existe dados para Impressão</source>
        <translation>There is no data to print</translation>
    </message>
    <message>
        <source>OPERAÇÃO NÃO PERMITIDA!  Não é possivel utilizar a opção de Filtro por Data Base existem etiquetas expedidas ou canceladas sem registro no campo data movimentação saída</source>
        <translation>OPERATION NOT ALLOWED!  The Base Date filter cannot be used: there are shipped or cancelled labels without a date in the field exit movement date</translation>
    </message>
    <message>
        <source>Período de Embalagem inválido!</source>
        <translation>Invalid Packing Period!</translation>
    </message>
    <message>
        <source>Período de Produção inválido!</source>
        <translation>Invalid Production Period!</translation>
    </message>
    <message>
        <source>Produto não encontrado para esta linha ou não cadastrado no sistema!</source>
        <translation>Product not found for this line or not registered in the system!</translation>
    </message>
    <message>
        <source>Campo Inválido: %1</source>
        <translation>Invalid Field: %1</translation>
    </message>
    <message>
        <source>Linha de Produto '%1' não cadastrada</source>
        <translation>Product Line '%1' not registered</translation>
    </message>
    <message>
        <source>Não foi informado o caminho para salvar o arquivo. Por favor, verifique!</source>
        <translation>No path was given to save the file. Please check!</translation>
    </message>
    <message>
        <source>Erro no filtro!</source>
        <translation>Error in the filter!</translation>
    </message>
    <message>
        <source>Informe uma das situações, "Ativo" ou "Inativo" !</source>
        <translation>Choose one of the states, "Active" or "Inactive"!</translation>
    </message>
    <message>
        <source>Erro desconhecido.</source>
        <translation>Unknown error.</translation>
    </message>
</context>
<context>
    <name>TF_Print_Form5</name>
    <message>
        <source>E&amp;xportar</source>
        <translation>E&amp;xport</translation>
    </message>
    <message>
        <source>Exportar</source>
        <translation>Export</translation>
    </message>
</context>
<context>
    <name>Shared</name>
    <message>
        <source>&amp;Cancela</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>Localiza um registro</source>
        <translation>Find a record</translation>
    </message>
    <message>
        <source>&amp;Localizar</source>
        <translation>&amp;Find</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Mi&amp;núsculas</source>
        <translation>&amp;Lower case</translation>
    </message>
    <message>
        <source>&amp;Maiúsculas</source>
        <translation>&amp;Upper case</translation>
    </message>
    <message>
        <source>&amp;Idêntico</source>
        <translation>&amp;Exact</translation>
    </message>
    <message>
        <source>Imprimir o relatório</source>
        <translation>Print the report</translation>
    </message>
    <message>
        <source>&amp;Imprime</source>
        <translation>&amp;Print</translation>
    </message>
    <message>
        <source>Contendo</source>
        <translation>Containing</translation>
    </message>
    <message>
        <source>Iniciado</source>
        <translation>Starting</translation>
    </message>
    <message>
        <source>Finalizado</source>
        <translation>Ending</translation>
    </message>
    <message>
        <source>&amp;Sair</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>&amp;Pesquisar</source>
        <translation>&amp;Search</translation>
    </message>
    <message>
        <source>Inverter Seleção</source>
        <translation>Invert Selection</translation>
    </message>
    <message>
        <source>Fechar a janela</source>
        <translation>Close the window</translation>
    </message>
    <message>
        <source>Fechar a tela</source>
        <translation>Close the screen</translation>
    </message>
    <message>
        <source>Selecionar &amp;Tudo</source>
        <translation>Select &amp;All</translation>
    </message>
    <message>
        <source>Selecionar Todos</source>
        <translation>Select All</translation>
    </message>
    <message>
        <source>Desmarcar Todos</source>
        <translation>Unselect All</translation>
    </message>
    <message>
        <source>Pesquisa </source>
        <translation>Search </translation>
    </message>
    <message>
        <source>Ativos</source>
        <translation>Active</translation>
    </message>
    <message>
        <source>Inativos</source>
        <translation>Inactive</translation>
    </message>
    <message>
        <source>Imprimir os dados da consulta</source>
        <translation>Print the query's data</translation>
    </message>
    <message>
        <source>Exibir o gráfico da consulta</source>
        <translation>Show the query's chart</translation>
    </message>
    <message>
        <source>&amp;Gráfico</source>
        <translation>&amp;Chart</translation>
    </message>
    <message>
        <source>Exibir detalhes do item selecionado</source>
        <translation>Show the selected item's details</translation>
    </message>
    <message>
        <source>&amp;Detalhes</source>
        <translation>&amp;Details</translation>
    </message>
    <message>
        <source>Considera o final do campo para executar a pesquisa</source>
        <translation>Matches the end of the field</translation>
    </message>
    <message>
        <source>Finalizado por</source>
        <translation>Ending with</translation>
    </message>
    <message>
        <source>Considera o início do campo para executar a pesquisa</source>
        <translation>Matches the start of the field</translation>
    </message>
    <message>
        <source>Iniciado por</source>
        <translation>Starting with</translation>
    </message>
    <message>
        <source>Considera o conteúdo do campo para executar a pesquisa</source>
        <translation>Matches anywhere in the field</translation>
    </message>
    <message>
        <source>Conteúdo</source>
        <translation>Contents</translation>
    </message>
    <message>
        <source>&amp;Tabela</source>
        <translation>&amp;Table</translation>
    </message>
    <message>
        <source>Modo de Pesquisa:</source>
        <translation>Search Mode:</translation>
    </message>
    <message>
        <source>Localizar:</source>
        <translation>Find:</translation>
    </message>
    <message>
        <source>Próximo</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>&lt;Inserir um Título&gt;</source>
        <translation>&lt;Insert a Title&gt;</translation>
    </message>
</context>
<context>
    <name>TF_Preview</name>
    <message>
        <source>Visualização</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>Paginação</source>
        <translation>Pages</translation>
    </message>
    <message>
        <source>Última página</source>
        <translation>Last page</translation>
    </message>
    <message>
        <source>Próxima página</source>
        <translation>Next page</translation>
    </message>
    <message>
        <source>Página anterior</source>
        <translation>Previous page</translation>
    </message>
    <message>
        <source>Primeira página</source>
        <translation>First page</translation>
    </message>
    <message>
        <source>Ir para a página ...</source>
        <translation>Go to page ...</translation>
    </message>
    <message>
        <source>Ir para página ...</source>
        <translation>Go to page ...</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Tamanho Normal</source>
        <translation>Normal Size</translation>
    </message>
    <message>
        <source>Página Inteira</source>
        <translation>Whole Page</translation>
    </message>
    <message>
        <source>Largura da Página</source>
        <translation>Page Width</translation>
    </message>
    <message>
        <source>Miniaturas</source>
        <translation>Thumbnails</translation>
    </message>
    <message>
        <source>Páginas</source>
        <translation>Pages</translation>
    </message>
</context>
<context>
    <name>TF_RelatorioExportar</name>
    <message>
        <source>Excel (relatório formatado)</source>
        <translation>Excel (formatted report)</translation>
    </message>
    <message>
        <source>Exportar</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>Caminho</source>
        <translation>Path</translation>
    </message>
    <message>
        <source>Formato</source>
        <translation>Format</translation>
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
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>Salvar</source>
        <translation>Save</translation>
    </message>
</context>
<context>
    <name>TF_ProcessarContabilizacaoInconsistencia</name>
    <message>
        <source>Inconsistências Contábeis</source>
        <translation>Accounting Inconsistencies</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Espécie</source>
        <translation>Kind</translation>
    </message>
</context>
<context>
    <name>TF_Erro</name>
    <message>
        <source>Mensagem</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>Copiar informações técnicas</source>
        <translation>Copy technical information</translation>
    </message>
</context>
</TS>
