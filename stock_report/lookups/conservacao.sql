-- conservacao: the conservation types, by code

SELECT ID_TIPO_CONSERVACAO "Código",
       DESCRICAO "Descrição"
  FROM KOLVA_VEN.TIPO_CONSERVACAO
 ORDER BY ID_TIPO_CONSERVACAO
