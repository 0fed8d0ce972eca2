#delimit ;
global D1 one
two ;

global D2 "a;b" ;
/* a comment
   spanning lines */ global D3 three ;
#delimit cr
global D4 four /* inline */x
global D5 five /// continued
more
global D6 a//b
global D7 "// not a comment"
