global C1 firstglobal C2 second
global C3 third