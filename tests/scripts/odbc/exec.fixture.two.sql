select id from t where id < 3;
select name from t where id = 3;
