program badsum
end
