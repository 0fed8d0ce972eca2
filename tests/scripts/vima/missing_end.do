vima
x = 1
