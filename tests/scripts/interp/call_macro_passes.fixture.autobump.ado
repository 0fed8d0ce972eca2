program define autobump
    c_local s `1'
end
