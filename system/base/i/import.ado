*! import: the import excel and import haver lines that the import dialogs
*! queue, over the built-in workbook layer (the _xl*() Vima built-ins) and the
*! haver use command
program define import
	version 12
	gettoken sub 0 : 0, parse(" ,")
	if `"`sub'"' == "excel" {
		import_excel `macval(0)'
		exit
	}
	if `"`sub'"' == "haver" {
		import_haver `macval(0)'
		exit
	}
	if `"`sub'"' == "" {
		display as error "subcommand required: import excel or import haver"
		exit 198
	}
	display as error `"import `sub' is not available: import excel and import haver are"'
	exit 198
end

* import excel filename [, sheet("name") cellrange([ul][:lr]) firstrow
*   case(preserve|lower|upper) allstring clear]
* The first worksheet without sheet(); the used part of the sheet without
* cellrange(). Each column becomes a variable named after its column letters
* (firstrow: the first row's texts), typed by what its cells hold: a string
* of the longest text's width, double (dates with their date format), or
* byte for true/false cells.
program define import_excel
	syntax anything(name=file id="file name") [, SHeet(string) CELLRAnge(string) FIRSTrow ///
		CASE(string) ALLstring clear]
	* The file, sheet and range names are texts from outside (a workbook's
	* sheet names among them): macval keeps a backquote or $ in them from
	* being expanded, and the Vima function reads them from the locals
	* rather than from its own source line.
	local file `macval(file)'
	if !inlist(lower(substr(`"`macval(file)'"', -4, .)), ".xls", "xlsx") local file `"`macval(file)'.xls"'
	confirm file `"`macval(file)'"'
	local case = lower(`"`macval(case)'"')
	if `"`macval(case)'"' == "" {
		local case = c(importcase)
		if "`macval(case)'" == "cmddefault" local case preserve
	}
	if !inlist(`"`macval(case)'"', "preserve", "lower", "upper") {
		display as error `"case(`macval(case)') invalid; preserve, lower or upper"'
		exit 198
	}
	if "`clear'" == "" & (c(k) > 0 | _N > 0) {
		error 4
	}
	* The data in memory come back when the import fails.
	preserve
	clear
	vima: import_excel_load(qv_local("file"), qv_local("sheet"), qv_local("cellrange"), ///
		"`firstrow'" != "", "`macval(case)'", "`allstring'" != "")
	restore, not
end

* import haver spec [, clear fin(first,last) fwithin(first,last) tvar(name)
*   hmissing(value) case(lower|upper) aggmethod(strict|relaxed|force)]
* spec: a database (all its series) or (series ...)@database, as the Haver
* import dialog writes them; haver use loads series of one database at a
* time, so every group must name the same database. A relative database name
* is looked for in c(haverdir) when that is set.
program define import_haver
	syntax anything(name=spec id="series") [, clear FIN(string) FWIthin(string) TVar(name) ///
		HMissing(string) CASE(string) AGGmethod(string)]
	local db
	local names
	local whole 0
	while `"`macval(spec)'"' != "" {
		gettoken group spec : spec, match(paren)
		if "`paren'" == "(" {
			gettoken at spec : spec, parse("@")
			if "`at'" != "@" {
				display as error "(series ...) must be followed by @ and a database"
				exit 198
			}
			gettoken this spec : spec
			local names `macval(names)' `macval(group)'
		}
		else {
			local this `"`macval(group)'"'
			local whole 1
		}
		if `"`macval(db)'"' != "" & `"`macval(this)'"' != `"`macval(db)'"' {
			display as error "series of more than one database cannot be loaded together here;"
			display as error "load each database in turn"
			exit 198
		}
		local db `"`macval(this)'"'
	}
	if `"`macval(db)'"' == "" {
		display as error "database required"
		exit 198
	}
	if `"`c(haverdir)'"' != "" & substr(`"`macval(db)'"', 1, 1) != "/" {
		local db `"`c(haverdir)'/`macval(db)'"'
	}
	local case = lower(`"`macval(case)'"')
	if `"`macval(case)'"' == "" local case = cond(c(importcase) == "upper", "upper", "lower")
	if !inlist(`"`macval(case)'"', "lower", "upper") {
		display as error `"case(`macval(case)') invalid; lower or upper"'
		exit 198
	}
	* Series are loaded at their own, common frequency (haver use refuses
	* series of different frequencies): no method of aggregation applies.
	if !inlist(lower(`"`macval(aggmethod)'"'), "", "strict", "relaxed", "force") {
		display as error `"aggmethod(`macval(aggmethod)') invalid; strict, relaxed or force"'
		exit 198
	}
	if `"`macval(fin)'"' != "" & `"`macval(fwithin)'"' != "" {
		display as error "only one of fin() and fwithin() may be given"
		exit 198
	}
	local opts `clear'
	if `"`macval(fin)'"' != "" local opts `"`macval(opts)' tin(`macval(fin)')"'
	if `"`macval(fwithin)'"' != "" local opts `"`macval(opts)' twithin(`macval(fwithin)')"'
	if "`tvar'" != "" local opts `"`macval(opts)' tvar(`tvar')"'
	if `"`macval(hmissing)'"' != "" local opts `"`macval(opts)' hmissing(`macval(hmissing)')"'
	* The data in memory come back when the load fails.
	preserve
	if `whole' | "`macval(names)'" == "" {
		haver use `"`macval(db)'"', `macval(opts)'
	}
	else {
		haver use `macval(names)' using `"`macval(db)'"', `macval(opts)'
	}
	* The series take the case asked for; the time variable keeps its name.
	local t : char _dta[_TStvar]
	foreach v of varlist _all {
		if "`v'" == "`t'" continue
		local to = cond("`macval(case)'" == "upper", upper("`v'"), lower("`v'"))
		if "`to'" != "`v'" rename `v' `to'
	}
	restore, not
end

vima:
// The columns of a worksheet range as variables of the (empty) dataset in
// memory. Rows and columns of the built-ins count from 0; a sheet's last row
// and column are one past its used part; cell references count from 1.
void import_excel_load(string scalar file, string scalar sheet, string scalar range,
                       real scalar firstrow, string scalar lettercase, real scalar allstring)
{
	real scalar b, rc, sh, r0, r1, c0, c1, data, n, c, type, idx
	string scalar fmt, name
	string colvector names, sheets

	b = _xlbkloadex(strlower(substr(file, -5, .)) == ".xlsx", file, rc)
	if (rc == 4) {
		errprintf("file %s is too large; set excelxlsxlargefile on to read it\n", file)
		exit(3612)
	}
	if (rc != 0) {
		errprintf("file %s could not be read as an Excel workbook\n", file)
		exit(603)
	}
	sheets = _xlbksheetlist(b)
	sh = 0
	if (sheet != "") {
		for (sh = 0; sh < rows(sheets); sh++) if (sheets[sh + 1] == sheet) break
		if (sh >= rows(sheets)) {
			_xlbkrelease(b)
			errprintf("worksheet %s not found\n", sheet)
			exit(601)
		}
	}
	r0 = _xlshfirstrow(b, sh)
	r1 = _xlshlastrow(b, sh) - 1
	c0 = _xlshfirstcol(b, sh)
	c1 = _xlshlastcol(b, sh) - 1
	if (range != "") import_excel_range(b, range, r0, r1, c0, c1)
	if (r1 < r0 | c1 < c0) {
		_xlbkrelease(b)
		errprintf("worksheet %s has no cells in the range\n", sheets[sh + 1])
		exit(198)
	}
	data = firstrow ? r0 + 1 : r0
	n = r1 - data + 1
	if (n < 0) n = 0
	if (firstrow) names = _xlshvarnamesforrow(b, sh, r0, c0, c1)
	if (n > 0) qv_addobs(n)
	for (c = c0; c <= c1; c++) {
		name = firstrow ? names[c - c0 + 1] : ""
		if (name != "" & lettercase == "lower") name = strlower(name)
		if (name != "" & lettercase == "upper") name = strupper(name)
		// a text that gives no name, or a name already taken: the letters
		if (name == "" | _qv_varindex(name) != .) name = numtobase26(c + 1)
		fmt = ""
		type = _xlshcoltype(b, sh, c, data, r1, allstring, 0, fmt)
		if (type <= 244) {
			idx = qv_addvar("str" + strofreal(type), name)
			if (n > 0) qv_sstore(., idx, _xlshreadstringcolforce(b, sh, data, c, n, type))
		}
		else {
			idx = qv_addvar(type == 251 ? "byte" : "double", name)
			if (n > 0) {
				if (substr(fmt, 1, 2) == "%t") qv_store(., idx, _xlshreadcolasdate(b, sh, data, c, n))
				else qv_store(., idx, _xlshreadnumcolforce(b, sh, data, c, n, 0, 0, 0))
			}
			if (fmt != "") qv_varformat(idx, fmt)
		}
	}
	_xlbkrelease(b)
	printf("{txt}(%g vars, %g obs)\n", c1 - c0 + 1, n)
}

// cellrange(): an upper-left cell, a lower-right cell after a colon, or both;
// the range is narrowed to the used part of the sheet.
void import_excel_range(real scalar b, string scalar range, real scalar r0, real scalar r1,
                        real scalar c0, real scalar c1)
{
	real scalar colon
	real colvector ul, lr
	string scalar a, z

	colon = strpos(range, ":")
	a = colon ? substr(range, 1, colon - 1) : range
	z = colon ? substr(range, colon + 1, .) : ""
	if (a != "") {
		ul = _xlgetcolrowfromlbl(strupper(strtrim(a)))
		if (missing(ul)) import_excel_badrange(b, range)
		if (ul[1] - 1 > c0) c0 = ul[1] - 1
		if (ul[2] - 1 > r0) r0 = ul[2] - 1
	}
	if (z != "") {
		lr = _xlgetcolrowfromlbl(strupper(strtrim(z)))
		if (missing(lr)) import_excel_badrange(b, range)
		if (lr[1] - 1 < c1) c1 = lr[1] - 1
		if (lr[2] - 1 < r1) r1 = lr[2] - 1
	}
}

void import_excel_badrange(real scalar b, string scalar range)
{
	_xlbkrelease(b)
	errprintf("cellrange(%s) invalid\n", range)
	exit(198)
}
end
