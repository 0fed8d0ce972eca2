*! _vce_parse: the vce() option of the estimation commands, read into the
*! older options that the built-in estimators take
* _vce_parse lname default [further types] : line
*   default   the variance the built-in gives without options (ols or oim)
*   further   further types the built-in computes under options of their own
*             names (regress: hc2 hc3)
* When the line has a vce() option, the caller's local lname is set to the
* line with vce(robust) as robust, vce(cluster clustvar) as cluster(clustvar),
* the default type as nothing and a further type as its option; otherwise
* lname is left alone. vce() together with robust, cluster() or a further
* type's own option is refused (184), as is a type the built-in cannot
* compute (198).
program define _vce_parse
	version 12
	gettoken lname 0 : 0, parse(" :")
	gettoken types 0 : 0, parse(":")
	gettoken colon 0 : 0, parse(":")
	if "`colon'" != ":" error 198
	gettoken default : types
	_parse comma lhs rhs : 0
	if !strpos(`"`macval(rhs)'"', "vce(") exit

	* The options one by one, each with its parenthesized argument; all but
	* vce() are kept as typed.
	local opts = substr(`"`macval(rhs)'"', 2, .)
	local kept
	local vce
	local found 0
	local older
	while `"`macval(opts)'"' != "" {
		gettoken tok opts : opts, bind quotes
		if `"`macval(tok)'"' == "" continue
		local paren = strpos(`"`macval(tok)'"', "(")
		local name `"`macval(tok)'"'
		if `paren' local name = substr(`"`macval(tok)'"', 1, `paren' - 1)
		if `"`macval(name)'"' == "vce" & `paren' & !`found' {
			local vce = substr(`"`macval(tok)'"', `paren' + 1, length(`"`macval(tok)'"') - `paren' - 1)
			local found 1
			continue
		}
		local len = length(`"`macval(name)'"')
		if !`paren' & `len' >= 1 & `"`macval(name)'"' == substr("robust", 1, `len') {
			local older "robust"
		}
		else if `paren' & `len' >= 2 & `"`macval(name)'"' == substr("cluster", 1, `len') {
			local older "cluster()"
		}
		else if !`paren' & `:list name in types' & `"`macval(name)'"' != "`default'" {
			local older `"`macval(name)'"'
		}
		local kept `"`macval(kept)' `macval(tok)'"'
	}
	if !`found' exit
	if "`older'" != "" {
		display as error "{p 0 4 2}options vce() and `older' may not be combined{p_end}"
		exit 184
	}

	* The type and its argument: robust (r), cluster (cl) with one variable,
	* the default type and the further types by their full names.
	gettoken type arg : vce, parse(" ,")
	local arg = trim(`"`macval(arg)'"')
	local len = length("`type'")
	local new
	if "`type'" == "" {
		display as error "option vce() incorrectly specified"
		exit 198
	}
	else if `len' >= 2 & "`type'" == substr("cluster", 1, `len') {
		if strpos(`"`macval(arg)'"', ",") {
			display as error "option vce() incorrectly specified"
			exit 198
		}
		local 0 `"`macval(arg)'"'
		syntax varname
		local new "cluster(`varlist')"
	}
	else if `"`macval(arg)'"' != "" {
		if `len' >= 1 & "`type'" == substr("robust", 1, `len') | `:list type in types' {
			display as error "option vce() incorrectly specified"
			exit 198
		}
		display as error "vce(`type') not allowed"
		exit 198
	}
	else if `len' >= 1 & "`type'" == substr("robust", 1, `len') local new "robust"
	else if "`type'" == "`default'" local new
	else if `:list type in types' local new "`type'"
	else {
		display as error "vce(`type') not allowed"
		exit 198
	}
	c_local `lname' `"`macval(lhs)', `macval(kept)' `new'"'
end
