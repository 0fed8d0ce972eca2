program define su
    error 459
end
