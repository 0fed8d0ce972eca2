*! _view_helper: what view runs; hands its line to _view unexpanded
program define _view_helper
	version 12
	_view `macval(0)'
end
