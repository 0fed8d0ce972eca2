* nooutput silences the command, its error message included.
vima: _orvex("display 42")
vima: _orvex("display 43", 1)
vima: _orvex("nosuch", 1)
vima: _orvex("nosuch")
