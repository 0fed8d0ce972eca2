*! _matrix_cmds: the subcommands of matrix that the built-in command hands on
program define _matrix_cmds
	version 12
	gettoken sub rest : 0
	* list: the built-in listing, which serves every version
	if "`sub'" != "" & "`sub'" == substr("list", 1, length("`sub'")) {
		version 10: matrix list `rest'
		exit
	}
	display as error "unrecognized command:  matrix `sub'"
	exit 199
end
