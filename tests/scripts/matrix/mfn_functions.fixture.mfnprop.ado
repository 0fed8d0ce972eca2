program mfnprop, properties(svy or)
    display "ran"
end
