-- endereco: the addresses of one warehouse and one chamber (0 for all of either), active or not, by description
-- param codigo_almoxarifado number
-- param codigo_camara number

SELECT E.BUSCA "Código",
       E.DESCRICAO "Descrição",
       E.ATIVO
  FROM KOLVA_MAT.ENDERECO_ALMOXARIFADO E, KOLVA_MAT.CAMARA C
 WHERE C.ID_CAMARA = E.ID_CAMARA
   AND (:codigo_almoxarifado = 0 OR E.CODIGO_ALMOXARIFADO = :codigo_almoxarifado)
   AND (:codigo_camara = 0 OR C.CODIGO_CAMARA = :codigo_camara)
 ORDER BY E.DESCRICAO
