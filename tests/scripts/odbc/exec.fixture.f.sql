create table v (s varchar(10));
insert into v values ('a;b'); insert into v values ('c');
insert into v values ('long long long long long long long long long long long long long long long long long long long long long long long long long long long long long long long long long long long long long long long long ');
insert into v values ('dropped')
