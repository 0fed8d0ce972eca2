* Binary buffers: bufput() writes numbers and strings into a string in a
* binary format and byte order, bufget() reads them back; the format
* queries; and the argument checks in their order.
vima:
C1 = (1 \ 1210)
C2 = (2 \ 1000)
B = 16 * char(0)
bufput(C1, B, 0, "%4b", 1)
if (ascii(substr(B, 1, 4)) != (0, 0, 0, 1)) exit(9)
bufput(C2, B, 4, "%4b", 1)
if (ascii(substr(B, 5, 4)) != (1, 0, 0, 0)) exit(9)
if (strlen(B) != 16) exit(9)
bufput(C2, B, 8, "%1bs", (3.9, -3.9, 200, -200))
if (bufget(C2, B, 8, "%1bs", 4) != (3, -3, 127, -127)) exit(9)
bufput(C1, B, 0, "%2b", .b)
if (ascii(substr(B, 1, 2)) != (127, 231) | bufget(C1, B, 0, "%2b") != .b) exit(9)
bufput(C1, B, 0, "%2bs", .b)
if (bufget(C1, B, 0, "%2bs") != 32767) exit(9)
bufput(C1, B, 0, "%5s", "abc")
if (bufget(C1, B, 0, "%5s") != "abc") exit(9)
if (bufget(C1, B, 0, "%5S") != "abc" + char(0) + char(0)) exit(9)
bufput(C1, B, 0, "%2s", ("xyz", "q"))
if (bufget(C1, B, 0, "%2s", 1, 2) != ("xy", "q")) exit(9)
bufput(C2, B, 0, "%8z", -1.25)
if (bufget(C2, B, 0, "%8z") != -1.25 | bufget(C1, B, 0, "%8z") == -1.25) exit(9)
bufput(C1, B, 0, "%4z", (0.5 \ .a))
if (bufget(C1, B, 0, "%4z", 2, 1) != (0.5 \ .a)) exit(9)
bufput(C2, B, 0, "%2bu", (1, 2 \ 3, 4))
if (bufget(C2, B, 0, "%2bu", 2, 2) != (1, 2 \ 3, 4)) exit(9)
if (bufget(C2, B, 0, "%2bu", 3) != (1, 2, 3)) exit(9)
if (rows(bufget(C2, B, 0, "%2bu", 0, 3)) != 0) exit(9)
B7 = 7 * char(0)
bufput(C1, B7, 3, "%4z", 1)
if (bufbfmtlen("%4bu") != 4 | bufbfmtlen("%0s") != 0 | bufbfmtlen("%12S") != 12) exit(9)
if (bufbfmtisnum("%4bu") != 1 | bufbfmtisnum("%3s") != 0) exit(9)
end
vima: B7 = 7 * char(0)
vima: C = (1 \ 1210)
capture vima: bufput(C, B7, 0, "%8z", 1)
if !(_rc == 3300) error 9
capture vima: bufput(C, B7, 4, "%4z", 1)
if !(_rc == 3300) error 9
capture vima: bufget(C, B7, 4, "%4z")
if !(_rc == 3300) error 9
capture vima: bufput(C, B7, -1, "%1b", 1)
if !(_rc == 3300) error 9
foreach f in %3b %8b %4bx %bs {
    capture vima: bufbfmtlen("`f'")
    if !(_rc == 3302) error 9
    capture vima: bufput(C, B7, 0, "`f'", 1)
    if !(_rc == 3302) error 9
}
capture vima: bufput((3 \ 1210), B7, 0, "%1b", 1)
if !(_rc == 3300) error 9
capture vima: bufput((2 \ 50), B7, 0, "%1b", 1)
if !(_rc == 3300) error 9
capture vima: bufput((2, 1000), B7, 0, "%1b", 1)
if !(_rc == 3203) error 9
capture vima: bufput(C, B7, 0, "%1b", "a")
if !(_rc == 3253) error 9
capture vima: bufput(C, B7, 0, "%1s", 1)
if !(_rc == 3254) error 9
capture vima: bufput(C, B7, 0, "%1s", &B7)
if !(_rc == 3255) error 9
capture vima: bufput(C, 1, 0, "%1b", 1)
if !(_rc == 3254) error 9
capture vima: bufget(C, B7, 0, "%1b", -1)
if !(_rc == 3300) error 9
capture vima: bufget(C, B7, 0, "%1b", "2")
if !(_rc == 3253) error 9
capture vima: bufbfmtlen(("%1b", "%1b"))
if !(_rc == 3204) error 9
