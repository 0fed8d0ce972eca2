* The pager switch from Vima code, the setting restored when a run ends, and
* the version of the code that started the run. Checks run as one-line vima
* calls, so that a failed check stops the do-file.
set more off
vima:
void switch_pager()
{
    if (setmore() != 0) exit(9)
    setmore(1)
    if (setmore() != 1) exit(9)
    setmore(.5)
    if (setmore() != 1) exit(9)
    setmore(0)
    if (setmore() != 0) exit(9)
}
void on_then_off()
{
    setmoreonexit(1)
    setmoreonexit(0)
    setmore(0)
    if (setmore() != 0) exit(9)
}
void off_then_on()
{
    setmoreonexit(0)
    setmore(1)
}
end
vima: switch_pager()
* the first request of a run stands: the pager is back on after the run
vima: on_then_off()
vima: if (setmore() != 1) exit(9)
vima: off_then_on()
vima: if (setmore() != 0) exit(9)
* without a request the run leaves the setting as it is
vima: setmore(1)
vima: if (setmore() != 1) exit(9)
vima: setmore(0)
foreach a in "J(1, 2, 1)" "J(0, 0, .)" {
    capture vima: setmore(`a')
    if !(_rc == 3204) error 9
    capture vima: setmoreonexit(`a')
    if !(_rc == 3204) error 9
}
capture vima: setmore("1")
if !(_rc == 3253) error 9
capture vima: setmoreonexit("1")
if !(_rc == 3253) error 9
* callersversion(): the version the run started under, never below 8.9
version 11.2: vima: if (callersversion() != 11.2) exit(9)
version 12.1: vima: if (callersversion() != 12.1) exit(9)
version 7: vima: if (callersversion() != 8.9) exit(9)
