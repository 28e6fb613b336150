// A room's files: the broker's configuration, its access list and password file
// (a password for every station and for the service), the room's certificate
// authority and the machine's certificate (certs.h), the service's
// classroom.cfg and every station's station.cfg with the authority's ca.crt
// beside it. Written by `classroom room`; written again, it keeps the passwords
// it gave unless asked for new ones, and the keys and certificates that still
// serve.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "net/config.h"

namespace classroom {

struct RoomPlan {
    std::string folder;                      // where the files go
    int stations = 0;                        // st01 … stNN
    net::Address listen{"0.0.0.0", net::kBrokerPort};  // where the broker listens
    std::string reach;                       // the broker's host as the stations reach it
    net::Address http{"0.0.0.0", net::kPagePort};  // where the service serves the page
    std::string user;                        // the system user the broker runs as ("": mosquitto's own)
    // The names and addresses the instructor's machine is reached by, which its
    // certificate names (empty: its host name, localhost and 127.0.0.1); the
    // stations' and the service's names for it are added.
    std::vector<std::string> hosts;
    bool newpasswords = false;
};

// The names the machine's certificate is to hold for the plan, in order, once each.
std::vector<std::string> certificatehosts(const RoomPlan& plan);

std::string writeroom(const RoomPlan& plan);


// The files' names in the room's folder.
constexpr const char* kBrokerConfig = "mosquitto.conf";
constexpr const char* kBrokerAcl = "mosquitto.acl";
constexpr const char* kBrokerPasswords = "mosquitto.passwd";
constexpr const char* kStationsFolder = "stations";

// The access list: the service reads every station and alone sends commands;
// a station writes only its own topics and reads only its own commands.
std::string acltext();

}  // namespace classroom
