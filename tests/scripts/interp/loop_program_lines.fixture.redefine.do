program drop bump
program define bump
    c_local s = `1' + 1000
end
