*! version 1.2.0  01jan2026
*! by the Orvex developers
program define mycmd
	display "hi"
	*! not at the start
end
