-- linha: the product lines and the row for all lines, by description (the fixed row first)

SELECT /*PRG# 8303*/ *
  FROM (SELECT CODIGO_LINHA "Código",
               DESCRICAO "Linha"
          FROM KOLVA_VEN.LINHA
        UNION ALL
        SELECT '0', ' <Todas>' FROM DUAL)
 ORDER BY "Linha"
