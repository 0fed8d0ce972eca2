display "Ã©"
display strlen("Ã©")
display "€ "
