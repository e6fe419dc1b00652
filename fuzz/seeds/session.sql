select * from kolva.kolva_session where name like '*BDE*%' order by n_value
