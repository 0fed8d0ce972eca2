*! version 1.0 second
program define second
    helper
end
program define helper
    global SECOND second helper
end
