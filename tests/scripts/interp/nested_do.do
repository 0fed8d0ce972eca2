* nested do-files echo their lines; run does not
do inner
run inner
   
error 0
