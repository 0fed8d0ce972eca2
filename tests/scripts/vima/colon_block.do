vima:
a = 1
b = (1,2) + (1\2)
c = 2
d = 3
end
