*! version 1.0 first
program define first
    helper
end
program define helper
    global FIRST first helper
end
