program sa
    display "sa"
end
