program drop inner
program define inner
    c_local got `1'
end
