program vsum
end
