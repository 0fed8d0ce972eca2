args n
global DEPTH `n'
if `n' < 70 {
    quietly do nest `=`n' + 1'
}
