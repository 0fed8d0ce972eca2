# Tricky delimited files: one without any double quote (fields read in
# place) and the same bytes with the first name quoted (the general reader).
long=$(printf 'w%.0s' $(seq 300))
{
    printf 'id,x,,Y Name,e,big,s,t,neg,miss,blank,hexy\r\n'
    printf '1,0.12345678901234567,+7,.5,1.5e-3,100,abc ,  t  ,-0,.,,0x10\r\n'
    printf '  2,-987654.32109876543,-.5,1.,1E+5,101,%s,NA,-0.0,.a,  ,1.0X+000\r\n' "$long"
    printf '\r\n'
    printf '   \r\n'
    printf '3,1e400,0001e002,00012.5000,-1e-400,32740,x y,,-1.5,.z,,nan\r\n'
    printf '4,4.9e-324,2.2250738585072011e-308,8.98846567431158e307,1e308,32741,,inf,0,.b,,1d3\r\n'
    printf '5,123456789012345678,1234567890123456789,99999999999999999999,0.1,2147483620,z\r\n'
    printf '6,9007199254740993,0.30000000000000004,5e-324,-2.5E-3,2147483621,tail\r\n'
    printf '7,1,2,3,4,5'
} > plain.csv
sed '1s/^id,/"id",/' plain.csv > quoted.csv
tr ',' '\t' < plain.csv > plain.txt
tr ',' '\t' < quoted.csv > quoted.txt
# String columns of every width class the in-place copy handles (1, 2, 3,
# 4-7, 8-16 and wider), fields shorter than their column, a blank-padded
# one and one holding a NUL byte, which ends the text.
{
    printf 'a,b,c,d,e,f,g\n'
    printf 'x,yy,zzz,ddddd,eeeeeeeee,ffffffffffffffff,ggggggggggggggggg\n'
    printf ',y,z\0q,dd,e,  f  ,g\n'
    printf 'w,,zz,d\0ddd,eeeeeeee\0e,fffffffffffffff,gggggggggggggggg\n'
} > widths.csv
sed '1s/^a,/"a",/' widths.csv > widthsq.csv
