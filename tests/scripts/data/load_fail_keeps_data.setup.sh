# A text file whose last line is longer than any line the readers take.
for i in $(seq 1000); do printf '%8d abc\n' "$i"; done >long.raw
head -c 600000 /dev/zero | tr '\0' '7' >>long.raw
printf '\n' >>long.raw
printf 'dictionary using long.raw {\n    double x\n    str3 s\n}\n' >long.dct
