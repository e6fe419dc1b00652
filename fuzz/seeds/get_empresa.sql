select KOLVA.PKG_KOLVA.Get_Empresa EMPRESA from dual
