program hello
    display "hello from the second site"
end
