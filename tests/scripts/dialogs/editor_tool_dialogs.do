* The Data Editor's Add Variable, Replace and Sort dialogs, which ship with
* the library: the command each builds from what its boxes hold (the window
* drive fills them from the editor's selection; here they are set directly).
quietly set obs 5
quietly generate x = _n
program define submitted
    args dlg want
    .`dlg'.create STRING s
    .`dlg'.GetSubmit s
    assert `"`.`dlg'.s.value'"' == `"`want'"'
end
_dialog show generate_dta, __NAME(generate)
.generate_dlg.main.ed_var.value = "z"
.generate_dlg.main.ex_exp.value = "x^2"
submitted generate_dlg "generate z = x^2"
.generate_dlg.main.cb_type.value = "byte"
submitted generate_dlg "generate byte z = x^2"
* a missing name or contents gives no command
.generate_dlg.main.ed_var.value = ""
submitted generate_dlg ""
_dialog show replace_dta
.replace_dta_dlg.main.vn_var.value = "x"
.replace_dta_dlg.main.ex_exp.value = "0"
foreach case in "||replace x = 0" "x>2||replace x = 0 if x>2" "|2 4|replace x = 0 in 2/4" "x>2|3 .|replace x = 0 if x>2 in 3" {
    gettoken cond case : case, parse("|")
    if "`cond'" == "|" local cond
    else gettoken bar case : case, parse("|")
    gettoken range case : case, parse("|")
    if "`range'" == "|" local range
    else gettoken bar case : case, parse("|")
    gettoken first last : range
    if "`last'" == " ." local last
    .replace_dta_dlg.main.ex_if.value = "`cond'"
    .replace_dta_dlg.main.ed_first.value = "`first'"
    .replace_dta_dlg.main.ed_last.value = trim("`last'")
    submitted replace_dta_dlg "`case'"
}
_dialog show sort_dta, __NAME(sort)
.sort_dlg.main.vl_vars.value = "x"
submitted sort_dlg "sort x"
.sort_dlg.main.ed_first.value = "2"
.sort_dlg.main.ed_last.value = "4"
submitted sort_dlg "sort x in 2/4"
