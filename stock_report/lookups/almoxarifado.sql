-- almoxarifado: the warehouses of one company (all companies for 0), active or not, by code
-- param codigo_empresa number

SELECT CODIGO_ALMOXARIFADO "Código",
       NOME "Descrição",
       ATIVO
  FROM KOLVA_MAT.ALMOXARIFADO
 WHERE CODIGO_EMPRESA = DECODE(:codigo_empresa, 0, CODIGO_EMPRESA, :codigo_empresa)
 ORDER BY CODIGO_ALMOXARIFADO
