// Setting up a centre's journal in an existing PostgreSQL: the schema made or
// upgraded with its group roles, and, for a room of N stations, a login of
// lador_station for each (st01 … stNN, as the classroom names them) and one of
// lador_reader for the classroom service, each with a new password in a
// passfile of mode 0600 beside the centre.cfg that names it. Run by
// `centre setup`; written again, it keeps the passwords it gave unless asked
// for new ones.
#pragma once

#include <string>

#include "centre/pg.h"

namespace centre {

constexpr const char* kPassfileName = "centre.pgpass";
constexpr const char* kReaderLogin = "classroom";

struct SetupPlan {
    std::string admin;          // the connection string of the schema's owner (CREATEROLE)
    int stations = 0;           // logins st01 … stNN; 0: the schema and the group roles alone
    std::string folder = ".";   // the room's folder: centre.cfg there, stations/stNN/centre.cfg
    std::string reach;          // host[:port] the stations reach the server at; "": as the admin did
    bool newpasswords = false;
};

struct SetupReport {
    int found = 0;              // the version there was (0: none)
    int made = 0;               // logins made now
    std::string warning;        // "" or what the centre should know (a database without UTF-8)
};

std::string setup(const SetupPlan& plan, SetupReport& report);

}  // namespace centre
