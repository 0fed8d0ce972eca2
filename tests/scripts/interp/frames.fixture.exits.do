global EX1 yes
exit
global EX2 yes
