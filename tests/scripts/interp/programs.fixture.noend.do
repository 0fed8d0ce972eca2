program define neverending
    display 1
