program sb
    display "sb"
end
