create table w (a int);
insert into w values (1);
insert into nosuch values (2);
insert into w values (3);
