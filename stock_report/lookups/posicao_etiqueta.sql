-- posicao_etiqueta: where each box of one product lies, its chamber and its address, as the chamber-and-address break names them
-- param sequencial_produto number

SELECT V.ID,
       DECODE(C.NUMERO_CAMARA, NULL, DECODE(C.DESCRICAO, '', 'Sem Câmara', C.DESCRICAO),
              C.CODIGO_CAMARA || ' ' || C.DESCRICAO) "Câmara",
       DECODE(E.BUSCA, NULL, DECODE(E.DESCRICAO, '', 'Sem Endereço', E.DESCRICAO),
              E.BUSCA || ' ' || E.DESCRICAO) "Endereço"
  FROM KOLVA.V_POSICAO_ETIQUETA V,
       KOLVA_MAT.CAMARA C,
       KOLVA_MAT.ENDERECO_ALMOXARIFADO E
 WHERE V.SEQUENCIAL_PRODUTO = :sequencial_produto
   AND V.ID_CAMARA = C.ID_CAMARA(+)
   AND V.ID_ENDERECO_ALMOXARIFADO = E.ID_ENDERECO_ALMOXARIFADO(+)
 ORDER BY V.ID
