# A business-daily series of 20,000 values, Monday 1 January 1990 to Friday
# 27 August 2066: longer than any fixed buffer of the data calls.
{
    echo "series LONGD 60 900101 1660827 0 0 0 0 0 0"
    awk 'BEGIN { for (i = 1; i <= 20000; i++) { printf "%s%d", (i % 500 == 1 ? "values " : " "), i; if (i % 500 == 0) printf "\n" } }'
} > db.dat
