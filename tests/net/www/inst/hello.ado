program hello
    display "hello from the package"
end
