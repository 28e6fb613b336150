// The centre's journal in PostgreSQL: the schema `lador` of each version and the
// steps from one to the next, the two group roles (lador_station: a station may
// only add trips and read which of its own trips are there; lador_reader: the
// instructor's page and `journal --pull` read everything), and the check every
// program makes before it uses the journal. Run by `centre setup` (the schema's
// owner); checked by the stations, the classroom service and the pulling.
#pragma once

#include <string>

#include "centre/pg.h"

namespace centre {

// Version 1: the trips with their results, faults and marks, their files kept
// once by their SHA-256.
constexpr int kCentreVersion = 1;
constexpr const char* kStationRole = "lador_station";
constexpr const char* kReaderRole = "lador_reader";

enum class SchemaState {
    ok,
    missing,    // no journal there yet (no schema lador): `centre setup` makes it
    older,      // made by an older version: `centre setup` upgrades it
    newer,      // made by a newer version of the programs: left alone
    damaged,    // a schema lador that is not a journal of ours
    failed,     // the check itself failed (see the message)
};

struct SchemaCheck {
    SchemaState state = SchemaState::failed;
    int found = 0;            // the version found
    Fault fault = Fault::none;
    std::string message;      // the server's words when failed
};
SchemaCheck checkschema(Connection& c);

// A person's line for a state of the schema (UTF-8, for the command line).
std::string schematext(const SchemaCheck& s);

// Makes the schema or brings it up to the present version in one transaction,
// with the group roles and their rights; "" or what went wrong. found: the
// version there was (0: none).
std::string upgradeschema(Connection& c, int& found);

}  // namespace centre
