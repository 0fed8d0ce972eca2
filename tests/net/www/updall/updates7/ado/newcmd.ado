program newcmd
    display "newcmd 20 Dec 2012"
end
