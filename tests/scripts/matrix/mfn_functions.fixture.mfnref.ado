program mfnref, rclass properties(rrr)
    return local x 1
end
