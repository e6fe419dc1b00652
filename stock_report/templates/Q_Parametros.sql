-- Q_Parametros: the company's production parameter that shows or hides the slaughter-lot filter row
-- param codigo_empresa number

select imprime_lote_abate_testeira from kolva_pcp.parametros p where p.codigo_empresa = :codigo_empresa
