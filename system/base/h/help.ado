*! help: the help page of a topic (the contents without one) in the Viewer
program define help
	version 12
	_view help `macval(0)'
end
