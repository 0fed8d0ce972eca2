*! Stand-in for the ado library's coefficient table: shows the line it was given.
program _ereturn_display
	display as text "_ereturn_display`0'"
end
