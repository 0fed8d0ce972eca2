program nosum
end
