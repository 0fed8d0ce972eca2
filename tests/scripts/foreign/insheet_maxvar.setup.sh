# Sheets of exactly 32,767 columns and one more, each with one line of names
# and one of numbers.
for k in 32767 32768; do
    { seq -f 'c%g' -s, 1 "$k"; seq -s, 1 "$k"; } >"wide$k.csv"
done
