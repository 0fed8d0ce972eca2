program common
    display "common"
end
