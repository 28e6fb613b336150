// The classroom's settings: a station's station.cfg and its LADOR_CLASSROOM
// form, the service's classroom.cfg, and the addresses in them; the set-ups'
// new passwords and private files.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "net/config.h"
#include "net/secret.h"
#include "tests/support/folder.h"

namespace {

TEST(Settings, AddressesAreReadWithTheirPorts) {
    struct Case {
        const char* text;
        bool ok;
        const char* host;
        int port;
    };
    const Case cases[] = {
        {"10.0.0.5", true, "10.0.0.5", 1883},
        {"10.0.0.5:1884", true, "10.0.0.5", 1884},
        {"teacher-pc.local:2000", true, "teacher-pc.local", 2000},
        {"[fe80::1]:1883", true, "fe80::1", 1883},
        {"[::1]", true, "::1", 1883},
        {"fe80::1", false, "", 0},
        {"host:", false, "", 0},
        {"host:0", false, "", 0},
        {"host:65536", false, "", 0},
        {"host:12a", false, "", 0},
        {"", false, "", 0},
        {"bad host", false, "", 0},
        {"[::1", false, "", 0},
    };
    for (const Case& c : cases) {
        net::Address a;
        EXPECT_EQ(net::parseaddress(c.text, 1883, a), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(a.host, c.host);
            EXPECT_EQ(a.port, c.port);
            net::Address again;
            EXPECT_TRUE(net::parseaddress(net::addresstext(a), 1883, again));
            EXPECT_EQ(again.host, a.host);
        }
    }
}

TEST(Settings, AStationsFileNamesItsBrokerNameAndPassword) {
    struct Case {
        std::string text;
        std::string fault;
    };
    const Case cases[] = {
        {"broker = 10.0.0.5\nca = ca.crt\nstation = st03\npassword = s3cret\n", ""},
        {"# a comment\n\n  broker=10.0.0.5:1999  \r\nca=/etc/room ca.crt\r\nstation=st03\r\npassword=s3cret\r\n", ""},
        {"broker = 10.0.0.5\nstation = st03\npassword = s3cret\n", "no ca (the room's certificate authority, ca.crt)"},
        {"broker = 10.0.0.5\nca =\nstation = st03\npassword = s3cret\n",
         "the certificate authority's file name is empty or too long"},
        {"station = st03\npassword = s3cret\n", "no broker"},
        {"broker = 10.0.0.5\npassword = s3cret\n", "no station"},
        {"broker = 10.0.0.5\nstation = st03\n", "no password"},
        {"broker = 10.0.0.5\nstation = St 3\npassword = x\n", "the station's name is not 1 to 16 of a-z, 0-9, '-' and '_'"},
        {"broker = 10.0.0.5\nstation = st03\npassword = two words\n", "the password is empty, too long or holds blanks"},
        {"broker = 10.0.0.5\nstation = st03\npassword = x\ncolour = red\n", "unknown setting 'colour'"},
        {"broker = 10.0.0.5\nbroker = 10.0.0.6\n", "line 2: 'broker' is set twice"},
        {"broker 10.0.0.5\n", "line 1: no '=' between a setting and its value"},
        {"= 10.0.0.5\n", "line 1: no setting before the '='"},
        {"broker = 10.0.0.5:99999\nstation = st03\npassword = x\n", "the broker's address cannot be read"},
        {std::string(net::kMaxSettingsFile + 1, '#'), "the file is too long"},
    };
    for (const Case& c : cases) {
        net::StationConfig s;
        EXPECT_EQ(net::parsestationconfig(c.text, s), c.fault) << c.text.substr(0, 80);
        EXPECT_EQ(s.enabled(), c.fault.empty());
    }
    // What the room's set-up writes reads back.
    net::StationConfig w, r;
    w.broker = {"teacher", 1884};
    w.station = "st12";
    w.password = "Ab3dEf";
    w.ca = "ca.crt";
    ASSERT_EQ(net::parsestationconfig(net::stationconfigtext(w), r), "");
    EXPECT_EQ(r.ca, "ca.crt");
    EXPECT_EQ(r.broker.host, "teacher");
    EXPECT_EQ(r.broker.port, 1884);
    EXPECT_EQ(r.station, "st12");
    EXPECT_EQ(r.password, "Ab3dEf");
}

TEST(Settings, TheVariableHoldsTheSameInOneLine) {
    struct Case {
        const char* url;
        std::string fault;
    };
    const Case cases[] = {
        {"mqtts://st03:s3cret@10.0.0.5:1884", ""},
        {"mqtts://st03:p@ss@10.0.0.5", ""},  // the last @ ends the password
        {"http://st03:s3cret@10.0.0.5", "it does not start with mqtts://"},
        // In the clear the password would cross the network as it stands.
        {"mqtt://st03:s3cret@10.0.0.5", "plain mqtt:// is not taken (the broker is reached over TLS: mqtts://)"},
        {"mqtt://st03:s3cret@127.0.0.1", "plain mqtt:// is not taken (the broker is reached over TLS: mqtts://)"},
        {"mqtts://10.0.0.5", "no STATION:PASSWORD@ before the broker"},
        {"mqtts://st03@10.0.0.5", "no password after the station's name"},
        {"mqtts://st03:@10.0.0.5", "the password is empty, too long or holds blanks"},
        {"mqtts://st03:x@", "the broker's address cannot be read"},
    };
    for (const Case& c : cases) {
        net::StationConfig s;
        EXPECT_EQ(net::parsestationurl(c.url, s), c.fault) << c.url;
    }
    net::StationConfig s;
    ASSERT_EQ(net::parsestationurl("mqtts://st03:p@ss@10.0.0.5", s), "");
    EXPECT_EQ(s.password, "p@ss");
    EXPECT_EQ(s.broker.port, 8883);
}

// The variable wins over the file; without either the station is alone; a file
// that cannot be used says why and leaves the station alone too.
TEST(Settings, TheStationReadsTheVariableFirstThenItsFile) {
    testsupport::TempDir dir;
    unsetenv(net::kStationConfigVariable);
    net::StationConfig c;
    EXPECT_EQ(net::readstationconfig(c), "");
    EXPECT_FALSE(c.enabled());

    testsupport::writefile("station.cfg", "broker = 10.0.0.5\nca = ca.crt\nstation = st03\npassword = s3cret\n");
    EXPECT_EQ(net::readstationconfig(c), "");
    EXPECT_EQ(c.station, "st03");
    EXPECT_EQ(c.origin, "station.cfg");
    // The authority's file named whole, from the folder it was read in.
    EXPECT_EQ(c.ca, (std::filesystem::current_path() / "ca.crt").string());

    unsetenv(net::kStationCaVariable);
    setenv(net::kStationConfigVariable, "mqtts://st09:other@10.0.0.9", 1);
    EXPECT_EQ(net::readstationconfig(c), "");
    EXPECT_EQ(c.station, "st09");
    EXPECT_EQ(c.ca, (std::filesystem::current_path() / "ca.crt").string());
    setenv(net::kStationCaVariable, "/srv/room/ca.crt", 1);
    EXPECT_EQ(net::readstationconfig(c), "");
    EXPECT_EQ(c.ca, "/srv/room/ca.crt");
    unsetenv(net::kStationCaVariable);
    setenv(net::kStationConfigVariable, "mqtt://st09:other@10.0.0.9", 1);
    EXPECT_NE(net::readstationconfig(c), "");
    EXPECT_FALSE(c.enabled());
    setenv(net::kStationConfigVariable, "", 1);  // empty: as if unset
    EXPECT_EQ(net::readstationconfig(c), "");
    EXPECT_EQ(c.station, "st03");
    unsetenv(net::kStationConfigVariable);

    testsupport::writefile("station.cfg", "broker = 10.0.0.5\n");
    EXPECT_EQ(net::readstationconfig(c), "station.cfg: no station");
    EXPECT_FALSE(c.enabled());
}

TEST(Settings, TheServicesFileNeedsItsPassword) {
    net::ServiceConfig c;
    EXPECT_EQ(net::parseserviceconfig("broker = 127.0.0.1:1883\n", c), "no password");
    ASSERT_EQ(net::parseserviceconfig("password = x\nhttp = 0.0.0.0:8088\nstations = 50\n", c), "");
    EXPECT_EQ(c.http.port, 8088);
    EXPECT_EQ(c.stations, 50);
    EXPECT_EQ(c.user, "classroom");
    EXPECT_EQ(net::parseserviceconfig("password = x\nstations = 5000\n", c), "stations is not a number 0..200");
    net::ServiceConfig back;
    ASSERT_EQ(net::parseserviceconfig(net::serviceconfigtext(c), back), "");
    EXPECT_EQ(back.stations, 50);
    EXPECT_EQ(net::stationname(7), "st07");
    EXPECT_EQ(net::stationname(120), "st120");
}

}  // namespace

// The set-ups' secrets: passwords of twenty letters and digits, each new; a
// private file made with its owner's mode alone whatever the umask, written
// whole, and an old file left as it was when the new one cannot be written.
TEST(Secrets, NewPasswordsAndPrivateFiles) {
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        const std::string p = net::newpassword();
        ASSERT_EQ(p.size(), 20u);
        EXPECT_EQ(p.find_first_not_of("abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789"), std::string::npos) << p;
        EXPECT_TRUE(seen.insert(p).second) << p;
    }
    testsupport::TempDir dir;
    const mode_t before = ::umask(0);
    EXPECT_TRUE(net::writeprivate("secret.cfg", "password = x\n"));
    EXPECT_TRUE(net::writeprivate("shared.conf", "listener 1883\n", 0644));
    ::umask(before);
    struct stat st {};
    ASSERT_EQ(::stat("secret.cfg", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat("shared.conf", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    EXPECT_EQ(testsupport::readfile("secret.cfg"), "password = x\n");
    EXPECT_TRUE(net::writeprivate("secret.cfg", "password = y\n"));
    EXPECT_EQ(testsupport::readfile("secret.cfg"), "password = y\n");
    // A folder in the way of the temporary file's name: the old file stays, nothing is left.
    std::filesystem::create_directory("secret.cfg.new");
    std::filesystem::create_directory("secret.cfg.new/x");
    EXPECT_FALSE(net::writeprivate("secret.cfg", "password = z\n"));
    EXPECT_EQ(testsupport::readfile("secret.cfg"), "password = y\n");
    EXPECT_FALSE(net::writeprivate("no/such/folder/secret.cfg", "x"));
}
