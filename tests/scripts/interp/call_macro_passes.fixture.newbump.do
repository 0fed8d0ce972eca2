program define bump
    c_local s `1'x
end
