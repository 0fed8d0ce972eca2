program define failing
end
error 459
