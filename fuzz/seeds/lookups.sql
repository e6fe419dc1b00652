select RAZAO_SOCIAL NOME from KOLVA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa
