* defines nothing
