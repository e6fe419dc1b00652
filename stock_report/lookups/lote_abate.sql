-- lote_abate: the slaughter lots of one company, newest slaughter date first
-- param codigo_empresa number

SELECT L.NUMERO_LOTE "Número Lote",
       L.DATA "Data Abate",
       L.SEQUENCIA "Sequência"
  FROM KOLVA_PEC.LOTE_ABATE L, KOLVA_PEC.ORDEM_COMPRA_GADO O
 WHERE O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO
   AND O.CODIGO_EMPRESA = :codigo_empresa
 ORDER BY L.DATA DESC
