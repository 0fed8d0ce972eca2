program both
end
