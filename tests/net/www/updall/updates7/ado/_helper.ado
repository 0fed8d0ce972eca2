program _helper
end
