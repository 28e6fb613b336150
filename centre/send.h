// Sending a kept trip to the centre's journal: one transaction per trip (its
// files, its row, the names of its files), so a trip is there whole or not at
// all; a trip whose record the journal holds already is not stored again. The
// station's keeping calls it for each waiting trip in the order they were kept,
// and clears the trip's waiting mark only after this says it is there.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "centre/pg.h"
#include "centre/schema.h"
#include "centre/trip.h"

namespace centre {

enum class Sent {
    stored,     // the trip is in the centre's journal now
    already,    // it was there before
    failed,     // it is not there: the trip keeps waiting (fault and message say why)
};
struct SendReport {
    Sent sent = Sent::failed;
    Fault fault = Fault::none;
    std::string message;
};

// Between the statements of a trip's transaction, for the tests that stop a
// server in the middle of a send: "files", "row", "names" (before COMMIT) and
// "committed" (after it, before the answer reaches the caller).
using SendHook = std::function<void(const char* stage)>;

SendReport sendtrip(Connection& c, const Trip& t, const SendHook& hook = {});

// Which of the given records' SHA-256 the journal holds among this station's
// own trips (a station may read no other). False when the question failed.
bool storedamong(Connection& c, const std::vector<std::string>& sha256s, std::vector<std::string>& stored);

// Opens a connection and checks the schema: "" when the journal can be used.
std::string connect(Connection& c, const std::string& conninfo, int seconds, SchemaCheck* check = nullptr);

}  // namespace centre
