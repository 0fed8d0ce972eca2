program aaa
end
