-- mix_produto: the product mixes, by code

SELECT ID_PRODUTO_MIX "Código",
       DESCRICAO "Descrição"
  FROM KOLVA_VEN.PRODUTO_MIX
 ORDER BY ID_PRODUTO_MIX ASC
