/*
 * Checks parseProxyServerList, which finds the entry for a scheme pattern in a semicolon-separated
 * proxy list and splits it into a host and an optional port, and two row helpers: one compares a
 * settings row with a browser snapshot, the other judges whether a row is complete. Each table
 * case goes through the same call with a 256-byte host buffer. A lookup that fails must leave the
 * caller's outputs as they were, which the sentinels "untouched" and -1 reveal. Separate tests pin
 * the host cut at the destination's size and the read limit set by the capacity argument.
 */
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "model/proxy_rules.h"

namespace {

// One lookup: the text is searched with the pattern, and host, hasPort and port are checked only
// when found is true.
struct ListCase {
    const char* text;  // already lower-cased, as the caller hands it over
    const char* pattern;
    bool found;
    const char* host;
    bool hasPort;
    int port;
};

const ListCase kLists[] = {
    {"http=gate:8080;ftp=f:21", "http=", true, "gate", true, 8080},
    {"gate:3128", "http=", true, "gate", true, 3128},
    {"ftp=a:1;http=web://b:2", "http=", true, "b", true, 2},
    {"http=b", "http=", true, "b", false, 0},
    {"socks=s:1080", "http=", false, "", false, 0},
    {"http=:8080", "http=", false, "", false, 0},
    {"", "http=", false, "", false, 0},
    {"gate:3128", "ftp=", false, "", false, 0},      // the shared form is HTTP's only
    {"ftp=a:1;http=web://b:2", "ftp=", true, "a", true, 1},
    {"http=[::1]:80", "http=", true, "[::1]", true, 80},  // the last colon names the port
    {"http=h:x1", "http=", true, "h", true, 0},            // no leading digits
    {"http=h:", "http=", true, "h", true, 0},
    {"http=h:81abc;x", "http=", true, "h", true, 81},
    {"http=https://h:9", "http=", true, "h", true, 9},
    {"http=://h", "http=", true, "h", false, 0},
    {"http=;ftp=a:1", "http=", false, "", false, 0},
    {"gate;x", "http=", false, "", false, 0},          // a ";" rules out the shared form
};

}  // namespace

TEST(ProxyServerList, Cases) {
    for (const ListCase& c : kLists) {
        SCOPED_TRACE(c.text);
        char host[256] = "untouched";
        bool hasPort = false;
        int port = -1;
        // The capacity of 1024 is larger than every text here, so each case ends at its terminator
        // rather than at the capacity.
        bool found = parseProxyServerList(c.text, 1024, c.pattern, host, sizeof host, &hasPort, &port);
        EXPECT_EQ(found, c.found);
        // A miss must write neither host nor port.
        if (!c.found) {
            EXPECT_STREQ(host, "untouched");
            EXPECT_EQ(port, -1);
            continue;
        }
        EXPECT_STREQ(host, c.host);
        EXPECT_EQ(hasPort, c.hasPort);
        // An entry without a port still counts as found, but port must stay at its sentinel -1.
        EXPECT_EQ(port, c.hasPort ? c.port : -1);
    }
}

// A 400-character host in a 256-byte buffer keeps 255 characters plus the terminator, and the port
// after the dropped part is still read.
TEST(ProxyServerList, HostIsCutTo255Characters) {
    std::string text = "http=" + std::string(400, 'h') + ":80";
    char host[256];
    bool hasPort = false;
    int port = -1;
    ASSERT_TRUE(parseProxyServerList(text.c_str(), 1024, "http=", host, sizeof host, &hasPort, &port));
    EXPECT_EQ(strlen(host), 255u);
    EXPECT_EQ(port, 80);
    // A smaller destination is respected too.
    char small[8];
    ASSERT_TRUE(parseProxyServerList(text.c_str(), 1024, "http=", small, sizeof small, &hasPort, &port));
    EXPECT_EQ(strlen(small), 7u);
}

// The 9-byte text has no terminator, so the capacity is its only bound: the whole of "gate:3129"
// is read. This shows the last byte inside the capacity is used and nothing past it.
TEST(ProxyServerList, ReadsNoFurtherThanTheCapacity) {
    char text[9];
    memcpy(text, "gate:312", 8);
    text[8] = '9';  // no terminator within the capacity
    char host[256];
    bool hasPort = false;
    int port = -1;
    ASSERT_TRUE(parseProxyServerList(text, sizeof text, "http=", host, sizeof host, &hasPort, &port));
    EXPECT_STREQ(host, "gate");
    EXPECT_EQ(port, 3129);
}

namespace {
// strcpy requires server to fit in the row's server array.
ProxySetting row(int type, const char* server, int port) {
    ProxySetting r = {type, "", port};
    strcpy(r.server, server);
    return r;
}
// The leading field is 1 in every snapshot these tests build.
BrowserProxySnapshot snapshot(int type, const char* server, int port) {
    BrowserProxySnapshot s = {1, type, "", port};
    strcpy(s.server, server);
    return s;
}
}  // namespace

// Changing any one of type, server text or port makes the row differ, and a missing port (-1)
// differs from a set one.
TEST(ProxyRow, DiffersFromTheBrowser) {
    const BrowserProxySnapshot browser = snapshot(1, "gate", 8080);
    EXPECT_FALSE(proxyRowDiffers(row(1, "gate", 8080), browser));
    EXPECT_TRUE(proxyRowDiffers(row(2, "gate", 8080), browser));
    EXPECT_TRUE(proxyRowDiffers(row(1, "Gate", 8080), browser));  // case counts
    EXPECT_TRUE(proxyRowDiffers(row(1, "gate2", 8080), browser));
    EXPECT_TRUE(proxyRowDiffers(row(1, "gate", 8081), browser));
    EXPECT_TRUE(proxyRowDiffers(row(1, "gate", -1), browser));
    EXPECT_FALSE(proxyRowDiffers(row(0, "", -1), snapshot(0, "", -1)));
}

// Type 0 is complete whatever its server. For other types, an empty server with port -1 is empty,
// and a row with only one of server and port is incomplete.
TEST(ProxyRow, Completeness) {
    EXPECT_EQ(checkProxyRow(row(0, "", -1)), ProxyRowComplete);
    EXPECT_EQ(checkProxyRow(row(0, "h", -1)), ProxyRowComplete);  // "None" needs nothing
    EXPECT_EQ(checkProxyRow(row(1, "h", 80)), ProxyRowComplete);
    EXPECT_EQ(checkProxyRow(row(2, "h", 0)), ProxyRowComplete);   // port 0 is a port
    EXPECT_EQ(checkProxyRow(row(2, "", -1)), ProxyRowEmpty);
    EXPECT_EQ(checkProxyRow(row(1, "h", -1)), ProxyRowIncomplete);
    EXPECT_EQ(checkProxyRow(row(1, "", 80)), ProxyRowIncomplete);
}
