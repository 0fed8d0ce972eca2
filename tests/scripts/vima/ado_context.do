* Vima functions that an ado-file defines are private to it: its program's
* statements and its functions find them, and they shadow global functions of
* the same name; outside the ado-file they are not seen.
quietly set obs 1
vima:
string scalar ctxdemo_helper() {
    return("global helper")
}
end
ctxdemo
assert "$ctx_result" == "private helper"
assert "$ctx_direct" == "private helper"
vima: qv_global("ctx_prompt", ctxdemo_helper())
assert "$ctx_prompt" == "global helper"
capture noisily vima: ctxdemo_main()
assert _rc == 3499
* Running the program again uses the functions loaded with it.
global ctx_result
ctxdemo
assert "$ctx_result" == "private helper"
