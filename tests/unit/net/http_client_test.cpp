// HTTP client internals over a local socket pair: line reading, status
// lines, the exact request bytes, Base64, the host cache, time-outs and Break,
// the return codes and messages of the internal results, and head requests
// against a one-connection loopback server.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/base/frontend/frontend.h"
#include "kernel/system/files/files.h"
#include "kernel/system/settings/settings.h"
#include "net/http/http_client.h"
#include "tests/unit/support/print_fixture.h"
#include "net/http/net_hooks.h"

namespace {

class HttpClientTest : public PrintFixture {
protected:
    void SetUp() override
    {
        PrintFixture::SetUp();
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds_), 0);
        ASSERT_EQ(fcntl(fds_[0], F_SETFL, fcntl(fds_[0], F_GETFL) | O_NONBLOCK), 0);
        http_reset();
        http_connect_failure = 0;
        g_break.pending = 0;
        saved_lookup_ = g_net_hooks.http_lookup;
    }
    void TearDown() override
    {
        close(fds_[0]);
        if (fds_[1] >= 0) close(fds_[1]);
        g_net_hooks.http_lookup = saved_lookup_;
        http_connect_failure = 0;
        g_break.pending = 0;
        PrintFixture::TearDown();
    }
    // The server's side sends bytes and, when asked, closes.
    void serve(const std::string& bytes, bool close_after)
    {
        ASSERT_EQ(write(fds_[1], bytes.data(), bytes.size()), (ssize_t)bytes.size());
        if (close_after) {
            close(fds_[1]);
            fds_[1] = -1;
        }
    }
    // Everything the client sent.
    std::string sent()
    {
        std::string all;
        char buf[4096];
        ssize_t n;
        while ((n = recv(fds_[1], buf, sizeof buf, MSG_DONTWAIT)) > 0) all.append(buf, (size_t)n);
        return all;
    }
    int fds_[2] = {-1, -1};
    int (*saved_lookup_)(const char*, unsigned long*, int*) = nullptr;
};

// Lines end at LF, CR LF or a CR alone, and come back ending in one LF; a
// line of 2,046 bytes fits and one byte more does not; a connection that
// closes inside a line is a premature end.
TEST_F(HttpClientTest, ReadsResponseLines)
{
    const struct {
        std::string bytes;
        std::vector<std::string> lines;  // lines read before the last result
        int last;                        // result of the read after them
    } cases[] = {
        {"one\r\ntwo\nthree\rfour\n", {"one\n", "two\n", "three\n", "four\n"}, HTTP_ERR_EOF},
        {"\r\rx\n", {"\n", "\n", "x\n"}, HTTP_ERR_EOF},
        {std::string(2045, 'a') + "\n", {std::string(2045, 'a') + "\n"}, HTTP_ERR_EOF},
        {std::string(2045, 'a') + "\r\n", {std::string(2045, 'a') + "\n"}, HTTP_ERR_EOF},
        {std::string(2046, 'a') + "\n", {}, HTTP_ERR_LINE},
        {"HTTP/1.0 200 OK\r\nContent-Le", {"HTTP/1.0 200 OK\n"}, HTTP_ERR_EOF},
        {"ends with cr\r", {"ends with cr\n"}, HTTP_ERR_EOF},
    };
    for (const auto& c : cases) {
        http_connect_failure = 0;
        int pair[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
        ASSERT_EQ(write(pair[1], c.bytes.data(), c.bytes.size()), (ssize_t)c.bytes.size());
        close(pair[1]);
        http_conn conn;
        http_conn_init(&conn, pair[0]);
        char line[HTTP_LINE_BYTES];
        for (const std::string& want : c.lines) {
            ASSERT_EQ(http_read_line(&conn, line), 0) << c.bytes.substr(0, 40);
            EXPECT_EQ(line, want);
        }
        EXPECT_EQ(http_read_line(&conn, line), c.last) << c.bytes.substr(0, 40);
        // The failure sticks: the next step of the request does nothing.
        EXPECT_EQ(http_connect_failure, c.last);
        EXPECT_EQ(http_read_line(&conn, line), c.last);
        close(pair[0]);
    }
}

// A status line is examined only as three digits after the first blank,
// ending the line or followed by a blank; anything else is not a response.
TEST_F(HttpClientTest, StatusLines)
{
    const struct {
        const char* line;
        int rc;
        int code;
        int cls;
    } cases[] = {
        {"HTTP/1.0 200 OK\n", 0, 200, 0},
        {"HTTP/1.1 404\n", 0, 404, 404},
        {"HTTP/1.1 404", 0, 404, 404},
        {"HTTP/1.0 301 Moved\n", 0, 301, 301},
        {"HTTP/1.0 302 Found\n", 0, 302, 302},
        {"HTTP/1.0 303 See Other\n", 0, 303, 0},
        {"HTTP/1.0 401 Unauthorized\n", 0, 401, 401},
        {"HTTP/1.0 403 Forbidden\n", 0, 403, 400},
        {"HTTP/1.0 503 Unavailable\n", 0, 503, 500},
        {"HTTP/1.0 100 Continue\n", 0, 100, 0},
        {"HTTP/1.0 OK\n", HTTP_ERR_RESPONSE, 0, 0},
        {"HTTP/1.0 20000 OK\n", HTTP_ERR_RESPONSE, 0, 0},
        {"HTTP/1.0 200888888888888888 OK\r\n", HTTP_ERR_RESPONSE, 0, 0},  // too many digits to hold
        {"HTTP/1.0 99999999999999999999999999999999999999\n", HTTP_ERR_RESPONSE, 0, 0},
        {"HTTP/1.0 20 OK\n", HTTP_ERR_RESPONSE, 0, 0},
        {"HTTP/1.0 0404 X\n", 0, 404, 404},  // four digits: the code's value
        {"HTTP/1.0 0200 OK\n", 0, 200, 0},
        {"HTTP/1.0 1200 OK\n", HTTP_ERR_RESPONSE, 0, 0},  // no HTTP status
        {"HTTP/1.0 0099 X\n", HTTP_ERR_RESPONSE, 0, 0},
        {"HTTP/1.0 404x\n", HTTP_ERR_RESPONSE, 0, 0},
        {"<html>\n", HTTP_ERR_RESPONSE, 0, 0},
    };
    for (const auto& c : cases) {
        int code = 0;
        EXPECT_EQ(http_status_code(c.line, &code), c.rc) << c.line;
        if (c.rc) continue;
        EXPECT_EQ(code, c.code) << c.line;
        EXPECT_EQ(http_status_class(code), c.cls) << c.line;
    }
}

TEST_F(HttpClientTest, Base64OfAnyBytesAndLength)
{
    const struct {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"user:pass", "dXNlcjpwYXNz"},
        {"\xff\xfe\x80", "//6A"},
        {"\xe9t\xe9", "6XTp"},
    };
    for (const auto& c : cases) EXPECT_EQ(http_base64(c.in.c_str()), c.out) << c.in;
    // Credentials longer than 147 bytes are encoded whole.
    std::string user(300, 'u');
    std::string enc = http_base64((user + ":" + "pw").c_str());
    EXPECT_EQ(enc.size(), (303 + 2) / 3 * 4);
    EXPECT_EQ(enc.substr(0, 4), "dXV1");
    EXPECT_EQ(enc.substr(enc.size() - 4), "OnB3");
}

// The request sent directly and through a proxy, byte for byte.
TEST_F(HttpClientTest, RequestBytes)
{
    http_request_rec req{};
    strcpy(req.host, "example.org");
    req.port = 8080;
    strcpy(req.path, "/dir/f.dta?x=1");
    const std::string agent = http_user_agent();
    EXPECT_EQ(agent.rfind("User-Agent: Orvex/XQ 12.1 (419.12.1.", 0), 0u) << agent;
    EXPECT_NE(agent.find(") on Linux "), std::string::npos) << agent;

    // Proxy authorization is sent only through the proxy.
    g_set.httpproxyauth = 1;
    strcpy(g_set.httpproxyuser, "user");
    strcpy(g_set.httpproxypw, "pass");
    EXPECT_EQ(http_send_request(fds_[0], &req), 0);
    EXPECT_EQ(sent(), "GET /dir/f.dta?x=1 HTTP/1.0\r\n"
                      "Connection: Keep-Alive\r\n" +
                          agent +
                          "\r\n"
                          "Host: example.org\r\n"
                          "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n"
                          "\r\n");

    g_set.httpproxy = 1;
    g_set.httpsendport = 1;
    EXPECT_EQ(http_send_request(fds_[0], &req), 0);
    EXPECT_EQ(sent(), "GET http://example.org:8080/dir/f.dta?x=1 HTTP/1.0\r\n"
                      "Proxy-Authorization: Basic dXNlcjpwYXNz\r\n"
                      "Proxy-Connection: Keep-Alive\r\n" +
                          agent +
                          "\r\n"
                          "Host: example.org:8080\r\n"
                          "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n"
                          "\r\n");

    // The trace announces the lines but never shows them.
    g_set.debug = 1;
    take();
    EXPECT_EQ(http_send_request(fds_[0], &req), 0);
    sent();
    std::string trace = take();
    EXPECT_NE(trace.find("send 1: |"), std::string::npos) << trace;
    EXPECT_NE(trace.find("send proxyauth:|"), std::string::npos) << trace;
    EXPECT_NE(trace.find("sends complete."), std::string::npos) << trace;
    EXPECT_EQ(trace.find("dXNlcjpwYXNz"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("/dir/f.dta"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("pass"), std::string::npos) << trace;
}

int g_lookups_answered;
int fake_lookup(const char* host, unsigned long* addr, int* err)
{
    g_lookups_answered++;
    if (strcmp(host, "known") != 0) {
        *err = -2;
        return -1;
    }
    *addr = 0x7f000001;
    return 0;
}

// Twenty-two gets of one host make two lookups: the first and the 22nd.
// A failed lookup is never cached; forgetting the host looks it up again.
TEST_F(HttpClientTest, HostCache)
{
    g_net_hooks.http_lookup = fake_lookup;
    g_lookups_answered = 0;
    unsigned long addr = 0;
    for (int i = 1; i <= 22; i++) {
        ASSERT_EQ(http_cache_lookup("known", &addr), 0);
        EXPECT_EQ(addr, 0x7f000001u);
        EXPECT_EQ(g_lookups_answered, i < 22 ? 1 : 2) << "get " << i;
    }
    http_forget_host();
    EXPECT_EQ(http_cache_lookup("known", &addr), 0);
    EXPECT_EQ(g_lookups_answered, 3);

    EXPECT_EQ(http_cache_lookup("nosuch", &addr), -1);
    EXPECT_EQ(http_cache_lookup("nosuch", &addr), -1);
    EXPECT_EQ(g_lookups_answered, 5);
    EXPECT_STREQ(g_http.cache_host, "");
}

// A silent peer times out after timeout2 whole seconds; Break ends a wait at once.
TEST_F(HttpClientTest, SilentPeerTimesOutAndBreakEndsTheWait)
{
    g_set.timeout2 = 1;
    char buf[16];
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(http_recv(fds_[0], buf, sizeof buf), HTTP_IO_TIMEOUT);
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(secs, 1.0);
    EXPECT_LT(secs, 3.0);

    g_set.timeout2 = 100;
    g_break.pending = 1;
    EXPECT_EQ(http_recv(fds_[0], buf, sizeof buf), HTTP_IO_BREAK);
    http_conn conn;
    http_conn_init(&conn, fds_[0]);
    char line[HTTP_LINE_BYTES];
    EXPECT_EQ(http_read_line(&conn, line), HTTP_ERR_BREAK);
    // With Break cleared the socket is read again.
    g_break.pending = 0;
    serve("late\n", true);
    EXPECT_EQ(http_recv(fds_[0], buf, sizeof buf), 5);
}

// Each internal result's return code and message; 404 through a proxy blames
// the host too; a redirect names its new location as the server sent it.
TEST_F(HttpClientTest, ResultCodesAndMessages)
{
    const struct {
        int result;
        int rc;
        const char* msg;
    } cases[] = {
        {0, 0, ""},
        {-603, 603, ""},
        {HTTP_ERR_BREAK, 1, ""},
        {HTTP_ERR_HOST, 631, "host not found"},
        {HTTP_ERR_SOCKET, 678, "could not open local network socket"},
        {HTTP_ERR_CONNECT, 677, "remote connection failed -- see help r(677) for troubleshooting"},
        {HTTP_ERR_SEND, 676, "server refused request to send"},
        {HTTP_ERR_EOF, 612, "unexpected end of file"},
        {HTTP_ERR_TRANSFER, 691, "I/O error"},
        {HTTP_ERR_LINE, 691, "line too long from server"},
        {HTTP_ERR_DISK, 699, "insufficient disk space"},
        {HTTP_ERR_RESPONSE, 674, "unexpected response from server"},
        {HTTP_ERR_PROTOCOL, 671, "unknown network protocol"},
        {HTTP_ERR_PORT, 670, "invalid network port number"},
        {HTTP_ERR_URL, 669, "invalid URL"},
        {14, 668, "could not find a valid winsock.dll"},
        {15, 667, "wrong version winsock.dll"},
        {HTTP_ERR_NONBLOCK, 665, "could not set socket nonblocking"},
        {17, 679, "web error 17"},
        {HTTP_ERR_PROXY_CONNECT, 663, "remote connection to proxy failed -- see help r(663) for troubleshooting"},
        {HTTP_ERR_PROXY_SEND, 662, "proxy server refused request to send"},
        {HTTP_ERR_PROXY_HOST, 660, "proxy host not found"},
        {HTTP_ERR_TIMEOUT, 2, "connection timed out -- see help r(2) for troubleshooting"},
        {400, 672, "server refused to send file"},
        {401, 673, "authorization required by server"},
        {404, 601, "file http://h/f not found"},
        {500, 675, "server reported server error"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(http_error("http://h/f", c.result, 0), c.rc) << c.result;
        EXPECT_EQ(take(), c.msg) << c.result;
        EXPECT_EQ(http_error("http://h/f", c.result, 1), c.rc) << c.result;
        EXPECT_EQ(take(), "") << c.result;
    }
    g_set.httpproxy = 1;
    EXPECT_EQ(http_error("http://h/f", 404, 0), 661);
    EXPECT_EQ(take(), "host or file http://h/f not found");

    strcpy(g_http.location, "http://h/New/Place");
    EXPECT_EQ(http_error("http://h/f", 301, 0), 601);
    EXPECT_EQ(take(), "file http://h/f not found|server says file permanently redirected to http://h/New/Place");
    g_http.location[0] = '\0';
    EXPECT_EQ(http_error(nullptr, 302, 0), 601);
    EXPECT_EQ(take(), "file not found|server says file temporarily redirected but did not give new location");
}

// A host that cannot be found stops the request before any connection: 631
// directly, 660 when the proxy host is the one missing; the destination of
// a copy is not left behind.
TEST_F(HttpClientTest, UnknownHostsThroughTheFileLayer)
{
    g_net_hooks.http_lookup = fake_lookup;
    char dir[] = "/tmp/httpXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string dst = std::string(dir) + "/copy.txt";
    g_lookups_answered = 0;
    EXPECT_EQ(file_copy_url("http://nosuch/f.txt", dst.c_str(), 0), 631);
    EXPECT_EQ(take(), "host not found");
    EXPECT_EQ(g_lookups_answered, 1);
    EXPECT_NE(access(dst.c_str(), F_OK), 0);

    g_set.httpproxy = 1;
    strcpy(g_set.httpproxyhost, "nosuch");
    EXPECT_EQ(file_copy_url("http://known/f.txt", dst.c_str(), 0), 660);
    EXPECT_EQ(take(), "proxy host not found");
    g_set.httpproxyhost[0] = '\0';
    EXPECT_EQ(file_copy_url("http://known/f.txt", dst.c_str(), 0), 660);
    EXPECT_EQ(take(), "proxy host not found");
    EXPECT_EQ(g_lookups_answered, 2);  // an unset proxy host is never looked up
    EXPECT_NE(access(dst.c_str(), F_OK), 0);
    rmdir(dir);
}

}  // namespace

namespace {

// A one-connection loopback server: reads the request head, answers with
// the canned bytes and closes.
class OneShotServer {
public:
    explicit OneShotServer(std::string answer) : answer_(std::move(answer))
    {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (bind(fd_, (sockaddr*)&a, sizeof a) != 0 || listen(fd_, 1) != 0 ||
            getsockname(fd_, (sockaddr*)&a, &len) != 0)
            return;
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] {
            int c = accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            char buf[4096];
            ssize_t n;
            while ((n = recv(c, buf, sizeof buf, 0)) > 0) {
                request_.append(buf, (size_t)n);
                if (request_.find("\r\n\r\n") != std::string::npos) break;
            }
            (void)!write(c, answer_.data(), answer_.size());
            close(c);
        });
    }
    ~OneShotServer()
    {
        if (thread_.joinable()) thread_.join();
        close(fd_);
    }
    int port() const { return port_; }
    std::string request()
    {
        if (thread_.joinable()) thread_.join();
        return request_;
    }

private:
    int fd_ = -1;
    int port_ = 0;
    std::string answer_, request_;
    std::thread thread_;
};

// The head of a URL: its Content-Length, 0 when it has none; the request is
// an ordinary GET whose body is never read.
TEST_F(HttpClientTest, HeadReportsTheContentLength)
{
    const struct {
        std::string answer;
        int rc;
        long long length;
    } cases[] = {
        {"HTTP/1.0 200 OK\r\nContent-Length: 123456\r\n\r\nbody not read", 0, 123456},
        {"HTTP/1.0 200 OK\r\nServer: x\r\n\r\n", 0, 0},
        {"HTTP/1.0 200 OK\r\ncontent-length: 5000000000\r\n\r\n", 0, 5000000000LL},
        {"HTTP/1.0 200 OK\r\nContent-Length: 111111111111111111111111111\r\n\r\n", 0, LLONG_MAX},
        {"HTTP/1.0 404 Not Found\r\n\r\n", 601, 0},
        {"nonsense\r\n\r\n", 674, 0},
    };
    for (const auto& c : cases) {
        OneShotServer server(c.answer);
        ASSERT_GT(server.port(), 0);
        std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/dir/f.bin";
        long long length = -1;
        EXPECT_EQ(file_url_info(url.c_str(), &length, 1), c.rc) << c.answer;
        if (!c.rc) EXPECT_EQ(length, c.length) << c.answer;
        EXPECT_EQ(server.request().rfind("GET /dir/f.bin HTTP/1.0\r\n", 0), 0u) << c.answer;
    }
}

}  // namespace

namespace {

// A body of known length shows its progress in the status bar piece by piece
// ("Percent complete: 0", forty steps with the tens by number, "...done"), and
// with `set netdebug` on also as one line in the Results; the status bar shows
// the working directory again at the end.
TEST_F(HttpClientTest, DownloadsShowTheirPercentProgress)
{
    static std::vector<std::string> bar;
    bar.clear();
    gui_frontend fe = *gui_frontend_current();
    const gui_frontend* prev = gui_frontend_current();
    fe.show_working_dir = [](const char* text) { bar.push_back(text); };
    gui_frontend_install(&fe);
    const uint8_t saved_netdebug = g_set.netdebug;
    g_set.netdebug = 1;
    OneShotServer server("HTTP/1.0 200 OK\r\nContent-Length: 4000\r\n\r\n" + std::string(4000, 'x'));
    ASSERT_GT(server.port(), 0);
    const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/f.bin";
    char dst[] = "/tmp/orvex-httpprog-XXXXXX";
    const int fd = mkstemp(dst);
    ASSERT_GE(fd, 0);
    close(fd);
    EXPECT_EQ(file_copy_url(url.c_str(), dst, fo_nochecksum | fo_replace), 0);
    g_set.netdebug = saved_netdebug;
    gui_frontend_install(prev);
    unlink(dst);
    const std::string printed = take();
    EXPECT_NE(printed.find("Percent complete: 0"), std::string::npos) << printed;
    EXPECT_NE(printed.find("100...done"), std::string::npos) << printed;
    bool percent = false, done = false;
    for (const std::string& t : bar) {
        percent |= t == "Percent complete: 0";
        done |= t.rfind("Percent complete: 0", 0) == 0 && t.size() > 19 && t.find("...done") != std::string::npos;
    }
    EXPECT_TRUE(percent);
    EXPECT_TRUE(done);
    ASSERT_FALSE(bar.empty());
    EXPECT_EQ(bar.back().find("Percent"), std::string::npos);
}

}  // namespace
