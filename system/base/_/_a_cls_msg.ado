*! _a_cls_msg: what typing a class's name as a command runs
* Every class defines a program of its own name that runs this one with that
* name, so that the name typed as a command says what it is and fails.
program define _a_cls_msg
	version 12
	display as error "`0' is a class, not a command"
	exit 199
end
