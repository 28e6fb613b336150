// The classroom over TLS: the room's own authority and the machine's
// certificate, their keys private and kept when the room is written again; the
// broker and the page speaking TLS 1.2 or later only, their chain checked here
// with OpenSSL against the room's authority; nothing of a login in the clear;
// a station that cannot trust the broker (another authority, a certificate of
// another name) refused, saying so in its log, its trip untouched.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>

#include <string>

#include "tests/classroom/room.h"
#include "tools/browser/browser.h"

namespace {

using namespace roomtest;

int connectto(int port) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(s);
        return -1;
    }
    timeval t{3, 0};
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
    setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &t, sizeof t);
    return s;
}

// A handshake with 127.0.0.1:port as a careful client makes it: the chain
// checked against the authority in `ca` and the certificate's name against
// `name` (a host name or an address). "" and the protocol in `version`, or what
// failed.
std::string handshake(int port, const std::string& ca, const std::string& name, std::string* version = nullptr,
                      int highest = 0) {
    const int s = connectto(port);
    if (s < 0) return "no connection";
    SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
    std::string fault;
    if (SSL_CTX_load_verify_locations(ctx, ca.c_str(), nullptr) != 1) fault = "the authority cannot be read";
    if (highest) SSL_CTX_set_max_proto_version(ctx, highest);
    SSL* ssl = SSL_new(ctx);
    SSL_set_fd(ssl, s);
    in_addr a4;
    if (inet_pton(AF_INET, name.c_str(), &a4) == 1) {
        X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), name.c_str());
    } else {
        SSL_set1_host(ssl, name.c_str());
        SSL_set_tlsext_host_name(ssl, name.c_str());
    }
    if (fault.empty() && SSL_connect(ssl) != 1) {
        const long v = SSL_get_verify_result(ssl);
        fault = v != X509_V_OK ? X509_verify_cert_error_string(v) : "the handshake failed";
    }
    if (fault.empty() && version) *version = SSL_get_version(ssl);
    ERR_clear_error();
    SSL_free(ssl);
    SSL_CTX_free(ctx);
    close(s);
    return fault;
}

// What comes back within 3 s for bytes sent in the clear.
std::string plain(int port, const std::string& bytes) {
    const int s = connectto(port);
    if (s < 0) return "";
    [[maybe_unused]] ssize_t w = ::send(s, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    std::string back;
    char buf[4096];
    for (ssize_t n; (n = ::recv(s, buf, sizeof buf, 0)) > 0;) back.append(buf, static_cast<std::size_t>(n));
    close(s);
    return back;
}

// An MQTT 3.1.1 CONNECT with a user name and password.
std::string mqttconnect(const std::string& user, const std::string& password) {
    auto field = [](const std::string& t) {
        return std::string{static_cast<char>(t.size() >> 8), static_cast<char>(t.size() & 0xff)} + t;
    };
    const std::string body = field("MQTT") + std::string{4, static_cast<char>(0xc2), 0, 30} + field("plain-test") +
                             field(user) + field(password);
    return std::string{0x10, static_cast<char>(body.size())} + body;
}

mode_t modeof(const std::string& file) {
    struct stat st{};
    return ::stat(file.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

class Tls : public Room {};

TEST_F(Tls, TheRoomHasItsOwnAuthorityAndKeepsItsKeysPrivate) {
    const std::string ca = dir + "/" + classroom::kCaCert, pem = dir + "/" + classroom::kServerPem;
    for (const char* key : {classroom::kCaKey, classroom::kServerPem, "classroom.cfg", "mosquitto.passwd"})
        EXPECT_EQ(modeof(dir + "/" + key), 0600u) << key;
    EXPECT_NE(readfile(pem).find("-----BEGIN PRIVATE KEY"), std::string::npos);
    EXPECT_NE(readfile(pem).find("-----BEGIN CERTIFICATE"), std::string::npos);
    EXPECT_EQ(readfile(ca).find("PRIVATE"), std::string::npos);  // the authority's file is for everyone
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    const std::vector<std::string> names = classroom::certificatenames(pem);
    for (const std::string& n : {std::string(host), std::string("localhost"), std::string("127.0.0.1")})
        EXPECT_NE(std::find(names.begin(), names.end(), n), names.end()) << n;
    // Every station's folder has the room's authority beside its settings.
    for (int n = 1; n <= stations(); ++n) {
        const std::string st = dir + "/stations/" + net::stationname(n);
        EXPECT_EQ(readfile(st + "/ca.crt"), readfile(ca));
        EXPECT_EQ(stationconfig(n).ca, "ca.crt");
    }

    // Written again, the room keeps what still serves, byte for byte.
    const std::string cakey = readfile(dir + "/" + classroom::kCaKey), cacert = readfile(ca), server = readfile(pem);
    const std::string pin = browser::keypin(pem);
    classroom::RoomPlan plan;
    plan.folder = dir;
    plan.stations = stations();
    plan.listen = {"127.0.0.1", brokerport};
    plan.reach = "127.0.0.1";
    plan.http = {"127.0.0.1", httpport};
    if (const passwd* pw = getpwuid(geteuid())) plan.user = pw->pw_name;
    ASSERT_EQ(classroom::writeroom(plan), "");
    EXPECT_EQ(readfile(dir + "/" + classroom::kCaKey), cakey);
    EXPECT_EQ(readfile(ca), cacert);
    EXPECT_EQ(readfile(pem), server);
    // A name more: a new certificate of the same key from the same authority.
    plan.hosts = {"teacher-pc.example", "10.1.2.3"};
    ASSERT_EQ(classroom::writeroom(plan), "");
    EXPECT_EQ(readfile(ca), cacert);
    EXPECT_NE(readfile(pem), server);
    EXPECT_EQ(browser::keypin(pem), pin);
    const std::vector<std::string> now = classroom::certificatenames(pem);
    EXPECT_EQ(now, (std::vector<std::string>{"teacher-pc.example", "10.1.2.3", "127.0.0.1"}));
    EXPECT_EQ(modeof(pem), 0600u);
    // A certificate spoilt on disk is made anew, not left to fail.
    writefile(pem, "junk");
    ASSERT_EQ(classroom::writeroom(plan), "");
    EXPECT_EQ(classroom::certificatenames(pem), now);
    EXPECT_EQ(modeof(pem), 0600u);
}

// The broker and the page prove themselves to a client holding the room's
// authority, for each of the machine's names, over TLS 1.2 or later; to one
// holding another authority, or asking for another name, they do not.
TEST_F(Tls, TheBrokerAndThePageProveTheirNameByTheRoomsAuthority) {
    const std::string ca = dir + "/" + classroom::kCaCert;
    const std::string other = dir + "/other";
    std::filesystem::create_directories(other);
    ASSERT_EQ(classroom::writecertificates(other, {"127.0.0.1", "localhost"}), "");
    for (int port : {brokerport, httpport}) {
        std::string version;
        EXPECT_EQ(handshake(port, ca, "127.0.0.1", &version), "") << port;
        EXPECT_TRUE(version == "TLSv1.2" || version == "TLSv1.3") << version;
        EXPECT_EQ(handshake(port, ca, "localhost"), "") << port;
        // (A server that sends its authority along is told by what it sent.)
        const std::string foreign = handshake(port, other + "/ca.crt", "127.0.0.1");
        EXPECT_TRUE(foreign == "unable to get local issuer certificate" ||
                    foreign == "self-signed certificate in certificate chain")
            << port << ": " << foreign;
        EXPECT_EQ(handshake(port, ca, "elsewhere.example"), "hostname mismatch") << port;
        EXPECT_EQ(handshake(port, ca, "127.0.0.2"), "IP address mismatch") << port;
        EXPECT_EQ(handshake(port, ca, "127.0.0.1", nullptr, TLS1_1_VERSION), "the handshake failed") << port;
    }
}

// Nothing is served in the clear: a login sent as plain HTTP gets no answer
// and no session, and the page's own answers mark the cookie Secure; the
// broker answers no plain MQTT, not even with the right password.
TEST_F(Tls, NothingOfALoginIsTakenInTheClear) {
    const std::string login = json{{"password", kPassword}}.dump();
    const std::string back = plain(httpport, "POST /api/login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
                                             "application/json\r\nContent-Length: " +
                                                 std::to_string(login.size()) + "\r\n\r\n" + login);
    EXPECT_EQ(back.find("HTTP/"), std::string::npos) << back;
    EXPECT_EQ(back.find(classroom::kCookieName), std::string::npos) << back;
    EXPECT_EQ(http(httpport, "POST", "/api/login", login, "", true).status, 0);
    EXPECT_EQ(http(httpport, "GET", "/", "", "", true).status, 0);

    const Answer a = http(httpport, "POST", "/api/login", login);
    ASSERT_EQ(a.status, 200);
    EXPECT_NE(a.headers.find("; Secure;"), std::string::npos) << a.headers;
    EXPECT_NE(a.headers.find("Strict-Transport-Security"), std::string::npos) << a.headers;

    const std::string connack = plain(brokerport, mqttconnect(service.user, service.password));
    EXPECT_TRUE(connack.empty() || connack[0] != 0x20) << connack.size();
    // The page's origin is its HTTPS one alone.
    EXPECT_EQ(http(httpport, "POST", "/api/login", login, "Origin: http://127.0.0.1:" + std::to_string(httpport) + "\r\n")
                  .status,
              403);
}

// A station given another authority, and one whose broker shows a certificate
// of another name, never send a byte of their password to it: each says so in
// its classroom.log and drives its trip exactly as alone.
TEST_F(Tls, AStationThatCannotTrustTheBrokerDrivesAloneAndSaysWhy) {
    const std::string script = tripscript(60);
    prepare(1, 1, "Проверка", true);
    ASSERT_EQ(drive(1, script, 0).wait(60000), 1);
    const std::string alone = readfile(stationdir(1) + "/train.dat");
    ASSERT_GT(alone.size(), 500u);

    // The broker's certificate now names another machine only.
    broker.stop();
    ASSERT_EQ(classroom::writecertificates(dir, {"elsewhere.example"}), "");
    startbroker();
    const std::string other = dir + "/other";
    std::filesystem::create_directories(other);
    ASSERT_EQ(classroom::writecertificates(other, {"127.0.0.1"}), "");
    const std::string foreign = prepare(2, 1, "Проверка");
    std::filesystem::copy_file(other + "/ca.crt", foreign + "/ca.crt", std::filesystem::copy_options::overwrite_existing);
    prepare(3, 1, "Проверка");
    Process& a = drive(2, script, 12);
    Process& b = drive(3, script, 12);
    EXPECT_EQ(a.wait(60000), 1);
    EXPECT_EQ(b.wait(60000), 1);
    EXPECT_EQ(readfile(stationdir(2) + "/train.dat"), alone);
    EXPECT_EQ(readfile(stationdir(3) + "/train.dat"), alone);
    const std::string where = "no safe connection to 127.0.0.1:" + std::to_string(brokerport) + ": the broker's certificate";
    const std::string wrongca = readfile(stationdir(2) + "/classroom.log");
    EXPECT_TRUE(wrongca.find(where + ": unable to get local issuer certificate") != std::string::npos ||
                wrongca.find(where + ": self-signed certificate in certificate chain") != std::string::npos)
        << wrongca;
    const std::string wrongname = readfile(stationdir(3) + "/classroom.log");
    EXPECT_NE(wrongname.find(where + " does not name 127.0.0.1"), std::string::npos) << wrongname;
    for (const std::string& log : {wrongca, wrongname}) {
        EXPECT_EQ(log.find("connected to"), std::string::npos) << log;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;  // once, not at every attempt
    }
    EXPECT_EQ(readfile(dir + "/broker.out").find("u'st02'"), std::string::npos);
    EXPECT_EQ(readfile(dir + "/broker.out").find("u'st03'"), std::string::npos);
}

}  // namespace
