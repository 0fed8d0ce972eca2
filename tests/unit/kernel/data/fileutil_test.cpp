// dir/ls, erase/rm and filefilter, run through their handlers in a scratch directory.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "kernel/data/commands.h"
#include "kernel/data/fileutil.h"
#include "kernel/output/output.h"
#include "kernel/system/results.h"
#include "tests/unit/support/futil_fixture.h"

#include "kernel/base/breakctl.h"
#include "tests/unit/kernel/data/checksum_table.inc"

namespace {

// Leftmost, non-overlapping replacement: the reference the command must agree with.
std::string replace_all(const std::string& s, const std::string& from, const std::string& to,
                        int* count)
{
    *count = 0;
    // find() with an empty string matches at once and would never move i forward, so the loop
    // below would not end. Returning the input with a count of 0 is also what the command does for
    // an empty from().
    if (from.empty()) return s;
    std::string out;
    size_t i = 0;
    for (;;) {
        size_t j = s.find(from, i);
        if (j == std::string::npos) break;
        out.append(s, i, j - i);
        out += to;
        // The search goes on behind the match in the input, never in the output, so matches cannot
        // overlap and replacements are not searched again. "aaaa" with from "aa" gives two
        // matches, not three.
        i = j + from.size();
        ++*count;
    }
    out.append(s, i, std::string::npos);
    return out;
}

// Byte i is (i * mul + add) mod 256. With an odd mul, every run of 256 bytes holds each value
// once: 1 and 0 give 0 to 255 over and over, and 7 and 3 give byte 3 at each multiple of 256.
std::string pattern_bytes(size_t n, unsigned mul, unsigned add)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; i++) s[i] = (char)((i * mul + add) & 0xFF);
    return s;
}

}  // namespace

class DirTest : public FutilTest {};

TEST(FileUtilText, SizeColumnChoosesUnitBelow9999)
{
    // Units step by 1024, but the change comes at 9999 of a unit: 9999 * 1024 = 10,238,976 is the
    // first size in M, and 9999 * 1024 * 1024 = 10,484,711,424 the first in G. There is no larger
    // unit, so 5 * 2^40 bytes show as 5120.0G. The texts are seven columns wide to line up in a
    // listing, and a directory shows <dir> in place of its size.
    struct row {
        long long size;
        int dir;
        const char* text;
    } rows[] = {
        {0, 0, "   0.0k"},
        {100, 0, "   0.1k"},
        {10238975, 0, "9999.0k"},           // 9998.999 kilobytes still shows as k
        {10238976, 0, "   9.8M"},           // exactly 9999 kilobytes moves to M
        {10484711423LL, 0, "9999.0M"},
        {10484711424LL, 0, "   9.8G"},
        {5LL << 40, 0, "5120.0G"},
        {4096, 1, "  <dir>"},
    };
    for (const row& r : rows) {
        char out[16];
        EXPECT_STREQ(futil_size_text(r.size, r.dir, out), r.text) << r.size;
    }
}

TEST(FileUtilText, WildcardMatching)
{
    // A pattern ending in ".*" also matches a name with no extension, so "*.*" takes README and
    // "data.*" takes data, but not database. A "*" may stand for nothing, "?" needs exactly one
    // character, and case matters.
    struct row {
        const char* pat;
        const char* name;
        bool match;
    } rows[] = {
        {"*.*", "README", true},   {"*.*", ".", true},         {"*.dta", "auto.dta", true},
        {"*.dta", "auto.dtax", false}, {"a?c", "abc", true},    {"a?c", "ac", false},
        {"data.*", "data", true},  {"data.*", "data.csv", true}, {"data.*", "database", false},
        {"*x*", "abc", false},     {"*b*", "abc", true},       {"A*", "abc", false},
        {"a*c*e", "abcxcde", true}, {"", "", true},            {"?", "", false},
    };
    for (const row& r : rows)
        EXPECT_EQ(futil_wild_match(r.pat, r.name), r.match) << r.pat << " ~ " << r.name;
}

TEST_F(DirTest, ListsMatchingEntriesWithSizeDateAndTime)
{
    write_file(path("a.txt"), std::string(100, 'x'));
    write_file(path("b.txt"), "");
    write_file(path("c.dta"), "");
    // The listing prints the modification time, so it is fixed here to make the expected text
    // exact. Month and hour are padded with blanks, day and minute with zeros, and the name fills
    // 18 columns.
    set_mtime(path("a.txt"), 2026, 1, 2, 3, 4);
    set_mtime(path("b.txt"), 2009, 12, 31, 23, 59);
    EXPECT_EQ(run(ds_cmd_dir, "*.txt"), 0);
    EXPECT_EQ(text(), "   0.1k   1/02/26  3:04  a.txt             |"
                      "   0.0k  12/31/09 23:59  b.txt             ");
}

TEST_F(DirTest, DirectoryNameWithAndWithoutSlash)
{
    ASSERT_EQ(mkdir(path("sub").c_str(), 0755), 0);
    write_file(path("sub/in.dta"), "12345");
    set_mtime(path("sub/in.dta"), 2026, 7, 8, 9, 10);
    // This must come after in.dta is written, since creating a file in a directory updates the
    // directory's own modification time.
    set_mtime(path("sub"), 2026, 7, 8, 9, 11);
    // Without the slash the name matches the directory's own entry.
    EXPECT_EQ(run(ds_cmd_dir, "sub"), 0);
    EXPECT_EQ(text(), "  <dir>   7/08/26  9:11  sub               ");
    // With it, the directory's contents are listed ("." and ".." first).
    EXPECT_EQ(run(ds_cmd_dir, "sub/, wide"), 0);
    EXPECT_EQ(text(), "  <dir> .                   <dir> ..                   0.0k in.dta            ");
}

TEST_F(DirTest, WideLinesHoldThreeEntriesAndLongNamesEndTheLine)
{
    ASSERT_EQ(mkdir(path("w").c_str(), 0755), 0);
    // The names starting f18 and f19 are 18 and 19 characters long. The first just fills its
    // column, so another entry follows; the second runs over it and ends the line after two
    // entries. The short names then go three to a line.
    for (const char* n : {"f18_aaaaaaaaaaaaaa", "f19_bbbbbbbbbbbbbbb", "fx1", "fx2", "fx3", "fx4"})
        write_file(path(std::string("w/") + n), "");
    EXPECT_EQ(run(ds_cmd_dir, "w/f*, w"), 0);
    EXPECT_EQ(text(),
              "   0.0k f18_aaaaaaaaaaaaaa   0.0k f19_bbbbbbbbbbbbbbb|"
              "   0.0k fx1                  0.0k fx2                  0.0k fx3               |"
              "   0.0k fx4               ");
}

TEST_F(DirTest, NothingFoundIsReportedWithCodeZero)
{
    EXPECT_EQ(run(ds_cmd_dir, "nomatch*.xyz"), 0);
    EXPECT_EQ(text(), "file not found");
    EXPECT_EQ(run(ds_cmd_dir, "missingdir/"), 0);
    EXPECT_EQ(text(), "file not found");
    // An unquoted blank makes two names, which is a syntax error, as is an unknown option; a name
    // that matches nothing is not an error.
    EXPECT_EQ(run(ds_cmd_dir, "a b"), 198);
    EXPECT_EQ(run(ds_cmd_dir, ", bogus"), 198);
}

TEST_F(DirTest, PendingBreakStopsAfterTheLine)
{
    for (const char* n : {"p1", "p2", "p3"}) write_file(path(n), "");
    // The break is pending before the command starts, yet one line still comes out before it stops
    // with code 1. The flag is global and is reset by hand so that it cannot stop a later command.
    g_break.pending = 1;
    EXPECT_EQ(run(ds_cmd_dir, "p*"), 1);
    g_break.pending = 0;
    EXPECT_EQ(take().size(), 1u);
}

TEST_F(DirTest, EraseRemovesExactlyTheNamedFile)
{
    write_file(path("a.txt"), "a");
    write_file(path("b.txt"), "b");
    ASSERT_EQ(mkdir(path("sub").c_str(), 0755), 0);
    // The link's target matters: erasing link.txt must remove the link itself and leave b.txt,
    // which the last erase in this test still needs.
    ASSERT_EQ(symlink(path("b.txt").c_str(), path("link.txt").c_str()), 0);

    // A pattern is a name like any other: nothing matching it is erased.
    EXPECT_EQ(run(ds_cmd_erase, "*.txt"), 601);
    // The message shows the full path although the command was given a relative name.
    EXPECT_EQ(text(), "file " + path("*.txt") + " not found");
    EXPECT_TRUE(exists(path("a.txt")) && exists(path("b.txt")));
    // A directory is never removed.
    EXPECT_EQ(run(ds_cmd_erase, "sub"), 601);
    EXPECT_EQ(text(), "file " + path("sub") + " not found");
    EXPECT_TRUE(exists(path("sub")));
    // A link goes, its target stays.
    EXPECT_EQ(run(ds_cmd_erase, "link.txt"), 0);
    EXPECT_FALSE(exists(path("link.txt")));
    EXPECT_TRUE(exists(path("b.txt")));

    EXPECT_EQ(run(ds_cmd_erase, "a.txt"), 0);
    EXPECT_EQ(text(), "");
    EXPECT_FALSE(exists(path("a.txt")));
    EXPECT_EQ(run(ds_cmd_erase, "\"" + path("b.txt") + "\""), 0);
    EXPECT_FALSE(exists(path("b.txt")));

    // A web address is refused with 608 as read-only, not looked up as a local name, which would
    // give 601.
    EXPECT_EQ(run(ds_cmd_erase, "http://example.com/x.dta"), 608);
    EXPECT_EQ(text(), "file http://example.com/x.dta is read-only; cannot be modified or erased");
    EXPECT_EQ(run(ds_cmd_erase, ""), 198);
    EXPECT_EQ(text(), "invalid file specification");
}

// The listing and erasing engines take the name as it is, blanks included:
// no tokenizing, quoting or options.
TEST_F(DirTest, EnginesTakeTheNameAsGiven)
{
    write_file(path("two words.txt"), "x");
    // The second argument selects the wide layout, the same one that the wide option of the
    // command gives.
    EXPECT_EQ(futil_dir_list("two words.txt", 1), 0);
    EXPECT_EQ(text(), "   0.0k two words.txt     ");
    EXPECT_EQ(futil_erase("two words.txt"), 0);
    EXPECT_FALSE(exists(path("two words.txt")));
    EXPECT_EQ(futil_erase("two words.txt"), 601);
    EXPECT_EQ(text(), "file " + path("two words.txt") + " not found");
}

class FileFilterTest : public FutilTest {
protected:
    // Runs filefilter on old.bin -> new.bin; the new file's bytes.
    std::string filter(const std::string& input, const std::string& opts, int* rc)
    {
        write_file(path("old.bin"), input);
        // Without this, a second call in the same test would be refused with 602 because new.bin
        // exists, and a failed run could be mistaken for one that wrote the file.
        unlink(path("new.bin").c_str());
        *rc = run(ds_cmd_filefilter, "old.bin new.bin, " + opts);
        return read_file(path("new.bin"));
    }
};

TEST_F(FileFilterTest, ReplacementAgreesWithLeftmostNonOverlappingReference)
{
    // The first ABC takes bytes 3070 to 3072 and the second bytes 6142 to 6144, so both cross a
    // multiple of 3072. A search that forgot a partial match at the end of a block would miss
    // them.
    const std::string block_edge = std::string(3070, '.') + "ABC" + std::string(3069, '.') + "ABC";
    // from and to are the raw bytes given to the reference; opt_from and opt_to are the same bytes
    // as typed in the options. They differ where a byte needs an escape, as byte 3 does, written
    // \003d.
    struct row {
        const char* what;
        std::string input, from, opt_from, to, opt_to;
    } rows[] = {
        {"no overlap", "aaaa", "aa", "aa", "b", "b"},
        {"partial then whole", "aaab aab ab", "aab", "aab", "X", "X"},
        {"straddles blocks", block_edge, "ABC", "ABC", "<>", "<>"},
        {"deletion", "a-b-c-", "-", "-", "", ""},
        {"growth in the last block", std::string(3000, 'q'), "q", "q", std::string(40, 'Z'),
         std::string(40, 'Z')},
        {"to() of 1023 bytes over many blocks", pattern_bytes(20000, 7, 3), "\x03", "\\003d",
         std::string(1023, 'G'), std::string(1023, 'G')},
        {"from() longer than a block remainder", pattern_bytes(9000, 1, 0),
         pattern_bytes(300, 1, 0), "", "!", "!"},
        {"no occurrence", "hello", "xyz", "xyz", "1", "1"},
        {"empty old file", "", "a", "a", "b", "b"},
    };
    for (row& r : rows) {
        // These 300 bytes include a NUL, blanks and parentheses, which could not stand raw in an
        // option. Byte 65, for example, is written \065d: five characters, which with the
        // terminator fit in e. The loop variable is unsigned so that bytes above 127 do not print
        // as negative numbers.
        if (r.opt_from.empty()) {
            // A from() text of raw bytes, written with decimal escapes.
            for (unsigned char c : r.from) {
                char e[8];
                snprintf(e, sizeof e, "\\%03dd", c);
                r.opt_from += e;
            }
        }
        int want_count = 0;
        std::string want = replace_all(r.input, r.from, r.to, &want_count);
        int rc = 0;
        std::string got = filter(r.input, "from(" + r.opt_from + ") to(" + r.opt_to + ")", &rc);
        ASSERT_EQ(rc, 0) << r.what << ": " << text();
        // Compared as a condition so that a mismatch reports two sizes instead of dumping the
        // contents, which reach 120,000 bytes in the row that grows 3,000 bytes fortyfold.
        EXPECT_TRUE(got == want) << r.what << ": " << got.size() << " bytes, want " << want.size();
        EXPECT_EQ(rnum("occurrences"), want_count) << r.what;
        EXPECT_EQ(rnum("bytes_from"), (double)r.from.size()) << r.what;
        EXPECT_EQ(rnum("bytes_to"), (double)r.to.size()) << r.what;
        // The count is also stored in slot 1 of the older result array, so both places must agree.
        EXPECT_EQ(res_legacy[1], want_count) << r.what;
        take();
    }
}

TEST_F(FileFilterTest, LineEndEscapesTurnCrLfIntoLf)
{
    int rc = 0;
    // \W stands for carriage return plus line feed and \U for line feed. The pair counts as one
    // occurrence of two bytes, and the lone carriage return before "c" stays.
    EXPECT_EQ(filter("a\r\nb\r\n\rc\n", "from(\\W) to(\\U)", &rc), "a\nb\n\rc\n");
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(rnum("occurrences"), 2);
    EXPECT_EQ(rnum("bytes_from"), 2);
    EXPECT_EQ(rnum("bytes_to"), 1);
    EXPECT_EQ(res_legacy[3], 1);
    // A quoted argument keeps its blanks.
    EXPECT_EQ(filter("one two  three", "f(\"  \") t(\" _ \")", &rc), "one two _ three");
}

TEST_F(FileFilterTest, EmptyFromCopiesTheFileWithANote)
{
    int rc = 0;
    // An empty from() is not an error: to(x) has no effect, the bytes are copied unchanged and the
    // count is 0.
    EXPECT_EQ(filter("abc\n", "from() to(x)", &rc), "abc\n");
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(text(), "(from() option is empty, therefore whole operation is irrelevant;|"
                      " input file will be copied to output file)");
    EXPECT_EQ(rnum("occurrences"), 0);
}

TEST(FileFilterEscapes, FormsAndErrors)
{
    // Decimal codes take three digits and a d, hexadecimal ones two digits, capitals only, and an
    // h. Each sequence is resolved once from left to right: \BS065d becomes a backslash followed
    // by 065d, not the letter A. Values above 255, unknown letters and sequences cut short give
    // 198.
    struct row {
        const char* in;
        std::string out;  // bytes produced; empty with an error
        int rc;
    } rows[] = {
        {"\\065d", "A", 0},      {"\\41h", "A", 0},        {"\\000d", std::string(1, '\0'), 0},
        {"\\FFh", "\xFF", 0},    {"\\BS", "\\", 0},        {"\\LQ\\RQ\\Q", "`'\"", 0},
        {"\\M\\U\\W", "\r\n\r\n", 0}, {"\\r\\n\\t", "\r\n\t", 0}, {"\\$x", "$x", 0},
        // the bytes produced are not scanned again
        {"\\BS065d", "\\065d", 0}, {"a\\092d\\BSb", "a\\\\b", 0},
        {"\\256d", "", 198},     {"\\4ah", "", 198},       {"\\X", "", 198},
        {"\\B", "", 198},        {"\\LX", "", 198},        {"\\x", "", 198},
        {"\\", "", 198},         {"\\1", "", 198},
    };
    for (const row& r : rows) {
        char buf[64];
        // The text is resolved in place, so it needs a writable copy, not the string literal
        // itself.
        snprintf(buf, sizeof buf, "%s", r.in);
        int len = -1;
        EXPECT_EQ(ffilter_resolve_escapes(buf, &len), r.rc) << r.in;
        if (r.rc == 0) {
            // The length comes from len because \000d produces a NUL byte, at which a plain C
            // string would end. After an error neither the length nor the buffer is looked at.
            EXPECT_EQ(std::string(buf, (size_t)len), r.out) << r.in;
        }
    }
}

TEST_F(FileFilterTest, EscapeMessages)
{
    // The wording depends on what follows the backslash: \Z is an unresolved "backslash sequence",
    // \q an unresolved "backslash escape sequence", and \4ah gets the hint about lowercase
    // letters. A bad to() is refused like a bad from().
    struct row {
        const char* opts;
        const char* message;
    } rows[] = {
        {"from(\\256d) to(x)", "Ascii code 256 is out of range [0...255]"},
        {"from(\\4ah) to(x)",
         "Unresolved backslash sequence.|No lowercase letters are allowed in hexidecimal codes."},
        {"from(a) to(\\Z)",
         "Unresolved backslash sequence.|Use '\\BS' to represent a backslash character."},
        {"from(\\q) to(x)",
         "Unresolved backslash escape sequence.|Use '\\BS' to represent a backslash character."},
    };
    for (const row& r : rows) {
        int rc = 0;
        filter("data", r.opts, &rc);
        EXPECT_EQ(rc, 198) << r.opts;
        EXPECT_EQ(text(), r.message) << r.opts;
        // A refused escape must not leave an empty or partly written new file behind.
        EXPECT_FALSE(exists(path("new.bin"))) << r.opts;
    }
}

TEST_F(FileFilterTest, RefusalsLeaveFilesAndResultsAlone)
{
    write_file(path("old.bin"), "old");
    write_file(path("taken.bin"), "keep");
    // A value no row could produce: if it is still 42 at the end, no refused command has touched
    // the stored results.
    res_set_r_scalar(42, "occurrences", RES_VISIBLE);
    // The last two rows name one file twice, once spelled differently: "./old.bin" is still
    // recognized as old.bin, and replace does not lift the refusal, since the file would be
    // written over its own input.
    struct row {
        const char* args;
        int rc;
        std::string message;
    } rows[] = {
        {"old.bin", 198, "invalid file specification"},
        {"old.bin new.bin, from(a)", 198, "to() required"},
        {"old.bin new.bin, to(a)", 198, "from() required"},
        {"old.bin new.bin, ascii2ebcdic ebcdic2ascii", 198,
         "only one of ascii2ebcdic, ascii2altebcdic, or ebcdic2ascii is allowed"},
        {"old.bin new.bin, ascii2ebcdic from(a)", 198,
         "from() not allowed with ascii2ebcdic, ascii2altebcdic, or ebcdic2ascii"},
        {"old.bin new.bin, ebcdic2ascii to(a)", 198,
         "to() not allowed with ascii2ebcdic, ascii2altebcdic, or ebcdic2ascii"},
        {"old.bin new.bin, from(a b) to(c)", 198, "option from() incorrectly specified"},
        {"old.bin new.bin, from(a) to(b) bogus", 198, "option bogus not allowed"},
        {"nothere.bin new.bin, from(a) to(b)", 601, "file nothere.bin not found"},
        {"old.bin taken.bin, from(a) to(b)", 602, "file taken.bin already exists"},
        {"old.bin old.bin, from(a) to(b) replace", 602, "old.bin and old.bin must be different."},
        {"old.bin ./old.bin, from(a) to(b) replace", 602,
         "old.bin and ./old.bin must be different."},
    };
    for (const row& r : rows) {
        EXPECT_EQ(run(ds_cmd_filefilter, r.args), r.rc) << r.args;
        EXPECT_EQ(text(), r.message) << r.args;
    }
    EXPECT_EQ(read_file(path("old.bin")), "old");
    EXPECT_EQ(read_file(path("taken.bin")), "keep");
    EXPECT_FALSE(exists(path("new.bin")));
    EXPECT_EQ(rnum("occurrences"), 42);
}

TEST_F(FileFilterTest, ReplaceOverwritesAnExistingNewFileWhenDone)
{
    write_file(path("old.bin"), "a.b.c");
    write_file(path("new.bin"), "previous");
    EXPECT_EQ(run(ds_cmd_filefilter, "old.bin new.bin, from(.) to(,) r"), 0);
    EXPECT_EQ(read_file(path("new.bin")), "a,b,c");
    EXPECT_EQ(text(), "(file new.bin was replaced)");
    // No temporary file is left beside it.
    EXPECT_EQ(run(ds_cmd_dir, "new.bin*"), 0);
    // The pattern would also match a leftover whose name begins with new.bin, so a single line
    // means that the finished file stands there alone.
    EXPECT_EQ(take().size(), 1u);
    // A new file in a directory that does not exist cannot be opened.
    EXPECT_EQ(run(ds_cmd_filefilter, "old.bin nodir/new.bin, from(.) to(,)"), 603);
    EXPECT_EQ(text(), "file nodir/new.bin could not be opened");
}

TEST_F(FileFilterTest, ReadErrorLeavesNoNewFileAndKeepsTheOldTarget)
{
    // /proc/self/mem opens normally, but reading from its start fails because nothing is mapped at
    // address 0. This gives a real read error after the files have been accepted; where it cannot
    // be had, the test is skipped.
    if (!proc_mem_read_fails()) GTEST_SKIP() << "no file whose reading fails";
    write_file(path("new.bin"), "previous");
    EXPECT_EQ(run(ds_cmd_filefilter, "/proc/self/mem new.bin, from(ab) to(c) replace"), 692);
    EXPECT_EQ(text(), "");
    EXPECT_EQ(read_file(path("new.bin")), "previous");
    // Unlike a refusal, a failed read does store results: the lengths of from() and to(), with a
    // count of 0.
    EXPECT_EQ(rnum("occurrences"), 0);
    EXPECT_EQ(rnum("bytes_from"), 2);
    EXPECT_EQ(rnum("bytes_to"), 1);
    EXPECT_EQ(run(ds_cmd_filefilter, "/proc/self/mem fresh.bin, ascii2ebcdic"), 692);
    EXPECT_FALSE(exists(path("fresh.bin")));
    // A translation that fails reports 0 here, against 256 after one that succeeds.
    EXPECT_EQ(rnum("bytes_from"), 0);
    // The "?" asks for at least one character before .tmp; finding nothing shows that neither
    // failed run left a temporary file of that kind.
    EXPECT_EQ(run(ds_cmd_dir, "?*.tmp"), 0);
    EXPECT_EQ(text(), "file not found");
}

TEST(FileFilterTables, AgreeWithIndependentTables)
{
    // If all 256 byte values turn up among the 256 results, no two bytes share one. The table can
    // then be reversed without loss, which the round trip in the next test depends on.
    bool seen[256] = {};
    for (int b = 0; b < 256; b++) seen[ffilter_ascii2ebcdic[b]] = true;
    for (int b = 0; b < 256; b++) EXPECT_TRUE(seen[b]) << "no byte maps to " << b;
    for (int b = 0; b < 128; b++) {
        // The vertical bar is the one place in the lower half that is not compared with the
        // reference table; its value is checked separately below.
        if (b == 0x7C) continue;
        EXPECT_EQ(ffilter_ascii2ebcdic[b], kCp500Low[b]) << b;
    }
    EXPECT_EQ(ffilter_ascii2ebcdic[0x7C], 0x6A);
    for (int b = 0; b < 256; b++) EXPECT_EQ(ffilter_ascii2altebcdic[b], kDdIbm[b]) << b;
}

TEST_F(FileFilterTest, TranslationRoundTripCountsChangedBytes)
{
    const std::string all = pattern_bytes(7000, 1, 0);  // every byte value, many times
    int changed = 0;
    // The command counts the bytes that a translation changes, not the bytes it reads, so those
    // that map to themselves are left out here too.
    for (unsigned char c : all) changed += ffilter_ascii2ebcdic[c] != c;
    int rc = 0;
    std::string ebcdic = filter(all, "ascii2ebcdic", &rc);
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(rnum("occurrences"), changed);
    // A translation has no from() or to() text; both lengths are reported as 256, the number of
    // entries in a table.
    EXPECT_EQ(rnum("bytes_from"), 256);
    EXPECT_EQ(rnum("bytes_to"), 256);
    ASSERT_EQ(ebcdic.size(), all.size());
    // Byte i of the input is i for the first 256 positions, so position 65 held the letter A,
    // which is 0xC1 in EBCDIC.
    EXPECT_EQ((unsigned char)ebcdic[(unsigned char)'A'], 0xC1);

    std::string back = filter(ebcdic, "ebcdic2ascii", &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(back == all);
    // The mapping is one to one, so a byte that changed on the way out changes again on the way
    // back and the counts are equal.
    EXPECT_EQ(rnum("occurrences"), changed);

    std::string alt = filter("Hi! [x]|~^", "ascii2altebcdic", &rc);
    EXPECT_EQ(rc, 0);
    std::string want;
    // The expected bytes come from the separate reference table, not from the kernel's own, so an
    // error in the latter cannot hide. All ten characters change, which gives the count below.
    for (unsigned char c : std::string("Hi! [x]|~^")) want += (char)kDdIbm[c];
    EXPECT_EQ(alt, want);
    EXPECT_EQ(rnum("occurrences"), 10);
}
