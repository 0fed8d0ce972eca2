global AFTER
error 3
global AFTER reached
error 5
