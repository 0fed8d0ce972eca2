* A 100 MB text file of 1,000,000 lines read with fget() in a Vima loop,
* timed by timer 1; run through bench/vima_fget.py, which writes lines.txt
* beside it and reads `timer list' from the log.
timer clear
timer on 1
vima:
fh = fopen("lines.txt", "r")
n = 0
while ((line = fget(fh)) != J(0, 0, "")) n++
fclose(fh)
end
timer off 1
vima: if (n != 1000000) exit(9)
timer list
