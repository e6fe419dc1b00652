-- camara: the cold chambers and the rows for all chambers and for boxes outside chambers, by description

SELECT /*PRG# 8303*/ *
  FROM (SELECT CODIGO_CAMARA "Código",
               DESCRICAO || ' - ' || CODIGO_CAMARA "Câmara",
               NUMERO_CAMARA "Número Câmara"
          FROM KOLVA_MAT.CAMARA
        UNION ALL
        SELECT 0, '  <Todas>', 0 FROM DUAL
        UNION ALL
        SELECT -1, ' <Sem Câmara>', 0 FROM DUAL)
 ORDER BY "Câmara"
