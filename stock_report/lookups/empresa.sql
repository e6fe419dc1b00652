-- empresa: the companies the user may see, for the company field

SELECT EMPRESA.CODIGO_EMPRESA "Código Empresa",
       EMPRESA.RAZAO_SOCIAL "Razão Social"
  FROM KOLVA_FIS.EMPRESA EMPRESA
 WHERE KOLVA.PERMISSAO_EMPRESA(EMPRESA.CODIGO_EMPRESA) = 1
