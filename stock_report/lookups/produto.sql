-- produto: the products of one line (codes compared without leading zeros; '0' for all) and one conservation type (0 for all), and the row for all products, by code
-- param codigo_linha text
-- param id_tipo_conservacao number

SELECT *
  FROM (SELECT P.CODIGO_PRODUTO "Código Produto",
               P.DESCRICAO "Descrição"
          FROM KOLVA_VEN.PRODUTO P, KOLVA_VEN.LINHA L
         WHERE L.SEQUENCIAL_LINHA = P.SEQUENCIAL_LINHA
           AND (:codigo_linha = '0' OR LTRIM(L.CODIGO_LINHA, '0') = LTRIM(:codigo_linha, '0'))
           AND (:id_tipo_conservacao = 0 OR P.ID_TIPO_CONSERVACAO = :id_tipo_conservacao)
        UNION ALL
        SELECT '0', '<Todos>' FROM DUAL)
 ORDER BY "Código Produto"
