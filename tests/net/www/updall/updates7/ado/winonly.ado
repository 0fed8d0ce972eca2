program winonly
end
