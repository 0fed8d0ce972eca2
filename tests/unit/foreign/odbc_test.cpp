// ODBC: the connection text with its quoted values and the _setauth defaults,
// the statement splitter of sqlfile, and the binding of a driver manager
// that is not there.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "foreign/odbc/odbc.h"
#include "tests/unit/support/print_fixture.h"

namespace {

TEST(OdbcConnection, ValuesThatWouldChangeTheAttributesAreBraced)
{
    struct { const char* in; const char* out; } cases[] = {
        {"mydsn", "mydsn"}, {"a;PWD=x", "{a;PWD=x}"}, {"x}y", "{x}}y}"}, {"{z", "{{z}"}, {"", ""},
        {" lead", "{ lead}"},
    };
    for (const auto& c : cases) EXPECT_EQ(odbc_attr_value(c.in), c.out) << c.in;
}

TEST(OdbcConnection, TextFromSettingsAndDefaults)
{
    odbc_settings_reset();
    g_odbc.dsn = "mydsn";
    ASSERT_EQ(odbc_setauth("alice"), 0);
    EXPECT_EQ(odbc_connection_text(), "DSN=mydsn;UID=alice;");
    // The password of _setauth goes into the text; a typed user replaces the default.
    ASSERT_EQ(odbc_setauth("alice \"p;w\""), 0);
    g_odbc.user.clear();
    g_odbc.password.clear();
    EXPECT_EQ(odbc_connection_text(), "DSN=mydsn;UID=alice;PWD={p;w};");
    g_odbc.user = "bob";
    g_odbc.password.clear();
    // A connection string is taken as given: no separator is added after it.
    g_odbc.connstr = "DRIVER=x;Database=y";
    EXPECT_EQ(odbc_connection_text(), "DRIVER=x;Database=yUID=bob;PWD={p;w};");
    ASSERT_EQ(odbc_setauth(""), 0);
    EXPECT_EQ(g_odbc.default_user, "");
    EXPECT_EQ(g_odbc.default_password, "");
    odbc_settings_reset();
}

class OdbcPrint : public PrintFixture {};

TEST_F(OdbcPrint, SetauthLimits)
{
    odbc_settings_reset();
    EXPECT_EQ(odbc_setauth(std::string(30, 'u').c_str()), 0);
    EXPECT_EQ(g_odbc.default_user, std::string(30, 'u'));
    EXPECT_EQ(odbc_setauth(std::string(31, 'u').c_str()), 198);
    EXPECT_EQ(take(), "username too long");
    EXPECT_EQ(odbc_setauth(("u " + std::string(31, 'p')).c_str()), 198);
    EXPECT_EQ(take(), "password too long");
    // An unquoted at sign splits the word: the rest is a third token.
    EXPECT_EQ(odbc_setauth("u p@ss"), 198);
    EXPECT_EQ(take(), "invalid syntax");
    EXPECT_EQ(odbc_setauth("u \"p@ss\""), 0);
    EXPECT_EQ(g_odbc.default_password, "p@ss");
    odbc_settings_reset();
}

TEST_F(OdbcPrint, MissingDriverManagerIsReportedEveryTime)
{
    odbc_bind_reset();
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(odbc_bind_library("libodbc-orvex-nosuch.so.9"), 680);
        std::string out = take();
        EXPECT_NE(out.find("The libodbc-orvex-nosuch.so.9 could not be found on this system."), std::string::npos);
        EXPECT_NE(out.find("Until then, ODBC services will be unavailable."), std::string::npos);
    }
    odbc_bind_reset();
}

std::vector<std::string> split(const std::string& text)
{
    std::string path = ::testing::TempDir() + "odbc_split.sql";
    std::ofstream(path, std::ios::binary) << text;
    odbc_sql_reader r{};
    r.fd = ::open(path.c_str(), O_RDONLY);
    std::vector<std::string> out;
    std::string s;
    while (odbc_sqlfile_next(&r, &s)) out.push_back(s);
    ::close(r.fd);
    return out;
}

TEST(OdbcSqlfile, StatementsEndAtSemicolonsOutsideQuotes)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(split("insert into t values ('a;b'); insert into t values ('c');"),
              (V{"insert into t values ('a;b');", " insert into t values ('c');"}));
    // The last statement without its semicolon is dropped.
    EXPECT_EQ(split("a;\nb"), (V{"a;"}));
    // An escaped quote does not open a string.
    EXPECT_EQ(split("x '\\';' y;z;"), (V{"x '\\';' y;", "z;"}));
    // A statement longer than one chunk of 127 characters is gathered whole,
    // also when the semicolon inside quotes falls after the first chunk.
    std::string long_stmt = "insert into t values ('" + std::string(300, 'q') + ";" + std::string(50, 'r') + "');";
    EXPECT_EQ(split(long_stmt + "b;"), (V{long_stmt, "b;"}));
    EXPECT_EQ(split(""), V{});
    EXPECT_EQ(odbc_count_quotes("a'b\\'c\"", 7), 2);
}

}  // namespace

#include "kernel/base/secret_mask.h"

namespace {

TEST(OdbcSecret, PasswordsOfOdbcLinesBecomeAsterisks)
{
    struct { const char* in; const char* out; } cases[] = {
        {"odbc load, table(t) dsn(d) password(s3cret) clear", "odbc load, table(t) dsn(d) password(******) clear"},
        {". capture odbc q mydsn, u(me) p(\"a)b\")", ". capture odbc q mydsn, u(me) p(\"***\")"},
        {"odbc _setauth alice hunter2", "odbc _setauth alice *******"},
        {"odbc _setauth \"bob\" \"p w\"", "odbc _setauth \"bob\" \"***\""},
        {"odbc _setauth alice", "odbc _setauth alice"},
        // Only options are options: the statement and other commands stay.
        {"odbc exec(\"select p(1)\"), dsn(d)", "odbc exec(\"select p(1)\"), dsn(d)"},
        {"display password(3)", "display password(3)"},
        {"odbc load, table(t) pw(x)", "odbc load, table(t) pw(x)"},
    };
    for (const auto& c : cases) EXPECT_EQ(secret_mask_line(c.in), c.out) << c.in;
}

}  // namespace
