*! notes: numbered notes of the data (_dta) and of variables, kept in the
*! characteristics note0 (the highest number) and note1, note2 ...
*!   notes [owner]: text            add a note (owner _dta when omitted)
*!   notes [list] [owners] [in #[/#]]   list notes
*!   notes drop owners [in #[/#]]   drop notes
*!   notes renumber owner           number the notes 1, 2 ... again
*!   notes replace owner in #: text replace a note
* A text that is one quoted string (as the windows write it, in compound
* quotes with $ and ` escaped) is stored without its quotes. A blank-
* surrounded TS in a text becomes the date and time. macval keeps backquotes
* in texts from being expanded a second time; a note from a dataset may hold
* "', which no quotes carry into an expression or a display, so the notes
* kept are tested and listed through Vima, as data.
program define notes
	version 12
	* A colon before any blank-separated word decides: the line adds a note.
	gettoken head rest : 0, parse(":")
	if `"`macval(rest)'"' != "" {
		gettoken sub : head
		if "`sub'" == "replace" {
			_notes_replace `macval(0)'
			exit
		}
		_notes_add `macval(0)'
		exit
	}
	gettoken sub 0 : 0
	if "`sub'" == "" | "`sub'" == "list" | "`sub'" == "l" {
		_notes_list `0'
		exit
	}
	if "`sub'" == "drop" {
		_notes_drop `0'
		exit
	}
	if "`sub'" == "renumber" {
		_notes_renumber `0'
		exit
	}
	if "`sub'" == "_dir" {
		exit
	}
	_notes_list `sub' `0'
end

* The owner word: _dta or an existing variable, its full name in r(owner).
program define _notes_owner, rclass
	args word
	if "`word'" == "_dta" {
		return local owner _dta
		exit
	}
	capture confirm variable `word'
	if _rc {
		di as err "`word' not found"
		exit 111
	}
	local n 0
	foreach v of varlist `word' {
		local full `v'
		local ++n
	}
	if `n' != 1 {
		di as err "too many variables specified"
		exit 103
	}
	return local owner `full'
end

* "in #" or "in #/#": r(first) and r(last).
program define _notes_range, rclass
	args in first_last
	if "`in'" != "in" | "`first_last'" == "" {
		di as err "invalid syntax"
		exit 198
	}
	gettoken first last : first_last, parse("/")
	gettoken slash last : last, parse("/")
	if "`last'" == "" local last `first'
	capture confirm integer number `first'
	local bad = _rc
	capture confirm integer number `last'
	if !`bad' & !_rc {
		if `first' < 1 | `last' < `first' local bad 1
	}
	else local bad 1
	if `bad' {
		di as err "invalid note range"
		exit 198
	}
	return scalar first = `first'
	return scalar last = `last'
end

* The note text of a line after its colon, into the caller's local text:
* trimmed, one quoted string unquoted, TS made the date and time.
program define _notes_text
	gettoken colon 0 : 0, parse(":")
	local text `macval(0)'
	gettoken first more : text, qed(quoted)
	if `quoted' & `"`macval(more)'"' == "" local text `"`macval(first)'"'
	local stamp = c(current_date) + " " + substr(c(current_time), 1, 5)
	local text `" `macval(text)' "'
	local text : subinstr local text " TS " " `stamp' ", all
	local text : subinstr local text " TS " " `stamp' ", all
	local n = length(`"`macval(text)'"')
	local text = substr(`"`macval(text)'"', 2, `n' - 2)
	c_local text `"`macval(text)'"'
end

program define _notes_add
	gettoken owner 0 : 0, parse(":")
	if `"`owner'"' == ":" {
		local owner
		local 0 `":`macval(0)'"'
	}
	local owner = trim(`"`owner'"')
	if "`owner'" == "" local owner _dta
	_notes_owner `owner'
	local owner `r(owner)'
	_notes_text `macval(0)'
	if `"`macval(text)'"' == "" exit
	local n : char `owner'[note0]
	if "`n'" == "" local n 0
	local n = `n' + 1
	char define `owner'[note`n'] `"`macval(text)'"'
	char define `owner'[note0] `n'
end

program define _notes_replace
	gettoken replace 0 : 0
	gettoken head 0 : 0, parse(":")
	gettoken owner head : head
	_notes_owner `owner'
	local owner `r(owner)'
	_notes_range `head'
	if r(first) != r(last) {
		di as err "only one note can be replaced"
		exit 198
	}
	local j = r(first)
	local old : char `owner'[note`j']
	vima: qv_local("empty", strofreal(qv_local("old") == ""))
	if `empty' {
		di as err "note `j' not found"
		exit 111
	}
	_notes_text `macval(0)'
	if `"`macval(text)'"' == "" {
		di as err "nothing to replace note `j' with"
		exit 198
	}
	char define `owner'[note`j'] `"`macval(text)'"'
end

* The owners named (all with notes when none), in r(owners).
program define _notes_owners, rclass
	local owners
	local words
	while `"`0'"' != "" {
		gettoken w 0 : 0
		if "`w'" == "in" {
			local 0 `w' `0'
			continue, break
		}
		local words `words' `w'
	}
	foreach w of local words {
		if "`w'" == "_dta" {
			local owners `owners' _dta
		}
		else {
			foreach v of varlist `w' {
				local owners `owners' `v'
			}
		}
	}
	if "`words'" == "" {
		local owners _dta
		foreach v of varlist _all {
			local owners `owners' `v'
		}
	}
	return local owners `owners'
	return local rest `0'
end

program define _notes_list
	_notes_owners `0'
	local owners `r(owners)'
	local range `r(rest)'
	local first 1
	local last .
	if "`range'" != "" {
		_notes_range `range'
		local first = r(first)
		local last = r(last)
	}
	foreach o of local owners {
		local n : char `o'[note0]
		if "`n'" == "" continue
		local shown 0
		forvalues j = 1/`n' {
			if `j' < `first' | `j' > `last' continue
			local t : char `o'[note`j']
			vima: qv_local("empty", strofreal(qv_local("t") == ""))
			if `empty' continue
			if !`shown' {
				di _n as txt "`o':"
				local shown 1
			}
			* the note as data: a text holding "' cannot stand in quotes
			di as txt %5s "`j'." "  " _continue
			vima: printf("{res}%s\n", qv_local("t"))
		}
	}
end

program define _notes_drop
	_notes_owners `0'
	local owners `r(owners)'
	local range `r(rest)'
	if "`owners'" == "" {
		di as err "nothing to drop"
		exit 198
	}
	local dropped 0
	foreach o of local owners {
		local n : char `o'[note0]
		if "`n'" == "" continue
		local first 1
		local last `n'
		if "`range'" != "" {
			_notes_range `range'
			local first = r(first)
			local last = min(r(last), `n')
		}
		local left 0
		forvalues j = 1/`n' {
			local t : char `o'[note`j']
			vima: qv_local("empty", strofreal(qv_local("t") == ""))
			if `empty' continue
			if `j' >= `first' & `j' <= `last' {
				char define `o'[note`j']
				local ++dropped
			}
			else local ++left
		}
		if !`left' {
			forvalues j = 1/`n' {
				char define `o'[note`j']
			}
			char define `o'[note0]
		}
	}
	di as txt "  (`dropped' note" cond(`dropped' == 1, "", "s") " dropped)"
end

program define _notes_renumber
	gettoken owner rest : 0
	if "`owner'" == "" | "`rest'" != "" {
		di as err "invalid syntax"
		exit 198
	}
	_notes_owner `owner'
	local owner `r(owner)'
	local n : char `owner'[note0]
	if "`n'" == "" exit
	local k 0
	forvalues j = 1/`n' {
		local t : char `owner'[note`j']
		vima: qv_local("empty", strofreal(qv_local("t") == ""))
		if `empty' continue
		local ++k
		if `k' != `j' {
			char define `owner'[note`k'] `"`macval(t)'"'
			char define `owner'[note`j']
		}
	}
	if `k' char define `owner'[note0] `k'
	else char define `owner'[note0]
end

