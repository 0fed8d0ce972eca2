*! label: value labels, variable labels, the dataset label and label languages
* No version statement: the caller's version decides, for one, the form that
* label save writes. macval keeps backquotes in label texts from being
* expanded a second time.
program define label
	_label `macval(0)'
end
