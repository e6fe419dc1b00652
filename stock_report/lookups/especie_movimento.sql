-- especie_movimento: the movement kinds, by code

SELECT CODIGO_ESPECIE "Espécie",
       DESCRICAO "Descrição"
  FROM KOLVA_MAT.ESPECIE
 ORDER BY CODIGO_ESPECIE
