program define hereprog
    display "hereprog ran"
end
