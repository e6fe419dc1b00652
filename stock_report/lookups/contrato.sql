-- contrato: the sales orders of one company (all companies for 0) and the rows for all orders and for boxes without an order, by description
-- param codigo_empresa number

SELECT /*PRG# 8303*/ *
  FROM (SELECT ID_ORDEM_VENDA "Id",
               SUBSTR(DESCRICAO, 1, 55) "Ordem venda",
               NUMERO_REFERENCIA_CLIENTE "Número ref."
          FROM KOLVA_VEN.ORDEM_VENDA
         WHERE (:codigo_empresa = 0 OR CODIGO_EMPRESA = :codigo_empresa)
        UNION ALL
        SELECT 0, '  <Todos>', ' ' FROM DUAL
        UNION ALL
        SELECT -1, ' <Sem Contrato>', ' ' FROM DUAL)
 ORDER BY "Ordem venda"
