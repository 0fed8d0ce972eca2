* sys_memory(): object counts and bytes by kind, the header overhead last.
* Checks run as one-line vima calls, so that a failed check stops the do-file.
vima:
void memory_rows()
{
    real matrix m, before, after
    before = sys_memory()
    if (rows(before) != 5 | cols(before) != 2) exit(9)
    if (before[5, 1] != 0) exit(9)
    if (before[5, 2] != 32 * sum(before[1..4, 1])) exit(9)
    m = J(1000, 1000, 1)
    after = sys_memory()
    // the matrix adds its 8,000,000 bytes; functions are unchanged
    if (after[4, 2] - before[4, 2] < 8e6) exit(9)
    if (after[3, .] != before[3, .]) exit(9)
    if (after[5, 2] != 32 * sum(after[1..4, 1])) exit(9)
}
void another() {}
end
vima: memory_rows()
vima: m = sys_memory()
vima: void one_more() {}
vima: if (sys_memory()[3, 1] != m[3, 1] + 1) exit(9)
