// The centre's schema: version 1, the roles and their rights, the check.
#include "centre/schema.h"

namespace centre {

namespace {

// Version 1. A trip's files (its record, its input log, the task, plan, train,
// line and supply it was driven with) are kept once each by their SHA-256 in
// files and named per trip in trip_files; the trip's row holds what the lists
// and the plots read. The record's SHA-256 is the trip's key: a trip sent twice
// is stored once.
const char* const kSchema1 = R"sql(
CREATE SCHEMA lador;
CREATE TABLE lador.version (version integer NOT NULL);
INSERT INTO lador.version VALUES (1);
CREATE TABLE lador.files (
  sha256 text PRIMARY KEY CHECK (sha256 ~ '^[0-9a-f]{64}$'),
  bytes bytea NOT NULL
);
CREATE TABLE lador.trips (
  id bigserial PRIMARY KEY,
  sha256 text NOT NULL UNIQUE REFERENCES lador.files,
  station text NOT NULL DEFAULT session_user,
  kept bigint NOT NULL,
  received timestamptz NOT NULL DEFAULT now(),
  file text NOT NULL,
  started timestamp NOT NULL,
  ended timestamp,
  name text NOT NULL,
  task integer NOT NULL,
  task_name text NOT NULL,
  sections integer,
  consist integer,
  mass integer,
  ending text NOT NULL,
  results boolean NOT NULL,
  distance integer, energy integer, regenerated integer, slip integer, heat_mean integer, heat_max integer,
  brake_done boolean, brake_v1 double precision, brake_p1 double precision, brake_x1 integer,
  brake_v2 double precision, brake_p2 double precision, brake_x2 integer,
  limits integer, signals integer, backing integer, overspeed integer, tensile integer, compressive integer,
  energy_tkm double precision,
  faults jsonb NOT NULL DEFAULT '[]',
  mark text CHECK (mark IN ('pass', 'fail')),
  unmet jsonb NOT NULL DEFAULT '[]',
  report text
);
CREATE INDEX trips_started ON lador.trips (started, id);
CREATE INDEX trips_name ON lador.trips (lower(name), started, id);
CREATE INDEX trips_task ON lador.trips (task, started, id);
CREATE INDEX trips_station ON lador.trips (station, started, id);
CREATE TABLE lador.trip_files (
  trip text NOT NULL REFERENCES lador.trips (sha256) ON DELETE CASCADE,
  name text NOT NULL,
  sha256 text NOT NULL REFERENCES lador.files,
  PRIMARY KEY (trip, name)
);
)sql";

// The rights, given again after every upgrade. A station adds trips and reads
// back only which of its own trips are there; rows are its own by its login.
const char* const kRights = R"sql(
GRANT USAGE ON SCHEMA lador TO lador_station, lador_reader;
GRANT SELECT ON lador.version TO lador_station, lador_reader;
GRANT INSERT ON lador.files, lador.trip_files TO lador_station;
GRANT INSERT (sha256, kept, file, started, ended, name, task, task_name, sections, consist, mass, ending, results,
  distance, energy, regenerated, slip, heat_mean, heat_max, brake_done, brake_v1, brake_p1, brake_x1, brake_v2,
  brake_p2, brake_x2, limits, signals, backing, overspeed, tensile, compressive, energy_tkm, faults, mark, unmet,
  report) ON lador.trips TO lador_station;
GRANT SELECT (sha256, station, kept, received) ON lador.trips TO lador_station;
GRANT USAGE ON SEQUENCE lador.trips_id_seq TO lador_station;
GRANT SELECT ON lador.trips, lador.files, lador.trip_files TO lador_reader;
ALTER TABLE lador.trips ENABLE ROW LEVEL SECURITY;
DROP POLICY IF EXISTS station_adds ON lador.trips;
DROP POLICY IF EXISTS station_reads ON lador.trips;
DROP POLICY IF EXISTS reader_reads ON lador.trips;
CREATE POLICY station_adds ON lador.trips FOR INSERT TO lador_station WITH CHECK (station = session_user);
CREATE POLICY station_reads ON lador.trips FOR SELECT TO lador_station USING (station = session_user);
CREATE POLICY reader_reads ON lador.trips FOR SELECT TO lador_reader USING (true);
)sql";

bool roleexists(Connection& c, const char* role) {
    Result r = c.exec("SELECT 1 FROM pg_roles WHERE rolname = $1", {Param::of(role)});
    return r.ok() && r.rows() == 1;
}

}  // namespace

SchemaCheck checkschema(Connection& c) {
    SchemaCheck s;
    Result has = c.exec("SELECT to_regclass('lador.version') IS NOT NULL, "
                        "EXISTS (SELECT 1 FROM pg_namespace WHERE nspname = 'lador')");
    if (!has.ok()) {
        s.fault = has.fault;
        s.message = has.message;
        return s;
    }
    if (!has.boolean(0, 0)) {
        s.state = has.boolean(0, 1) ? SchemaState::damaged : SchemaState::missing;
        return s;
    }
    Result v = c.exec("SELECT version FROM lador.version");
    if (!v.ok()) {
        s.fault = v.fault;
        s.message = v.message;
        return s;
    }
    if (v.rows() != 1) {
        s.state = SchemaState::damaged;
        return s;
    }
    s.found = static_cast<int>(v.integer(0, 0));
    s.state = s.found > kCentreVersion ? SchemaState::newer
              : s.found < kCentreVersion ? (s.found < 1 ? SchemaState::damaged : SchemaState::older)
                                        : SchemaState::ok;
    return s;
}

std::string schematext(const SchemaCheck& s) {
    switch (s.state) {
        case SchemaState::ok: return "the centre's journal is ready (version " + std::to_string(s.found) + ")";
        case SchemaState::missing: return "the centre's journal has not been set up there (run: centre setup)";
        case SchemaState::older:
            return "the centre's journal is of an older version (" + std::to_string(s.found) +
                   "): run centre setup to upgrade it";
        case SchemaState::newer:
            return "the centre's journal was made by a newer version of the programs (version " +
                   std::to_string(s.found) + ", this one knows up to " + std::to_string(kCentreVersion) +
                   "): it is left as it is";
        case SchemaState::damaged: return "the schema lador there is not a centre's journal of these programs";
        case SchemaState::failed:
            if (s.fault == Fault::rights) return "this role may not read the centre's journal: " + s.message;
            return "the centre's journal cannot be read: " + s.message;
    }
    return "";
}

std::string upgradeschema(Connection& c, int& found) {
    found = 0;
    Result r = c.script("BEGIN");
    if (!r.ok()) return r.message;
    auto fail = [&](const std::string& why) {
        c.script("ROLLBACK");
        return why;
    };
    // Two set-ups at once: the second waits for the first and then finds its work done.
    if (!(r = c.script("SELECT pg_advisory_xact_lock(7263501)")).ok()) return fail(r.message);
    SchemaCheck s = checkschema(c);
    if (s.state == SchemaState::failed) return fail(schematext(s));
    if (s.state == SchemaState::newer || s.state == SchemaState::damaged) return fail(schematext(s));
    found = s.found;
    for (const char* role : {kStationRole, kReaderRole})
        if (!roleexists(c, role) && !(r = c.script(std::string("CREATE ROLE ") + role + " NOLOGIN")).ok())
            return fail("cannot make the role " + std::string(role) + ": " + r.message);
    if (s.state == SchemaState::missing && !(r = c.script(kSchema1)).ok()) return fail(r.message);
    // Later versions add their steps here, each from the one before.
    if (!(r = c.script(kRights)).ok()) return fail(r.message);
    // The search by any part of a name reads a trigram index where the server
    // has pg_trgm (Debian's postgresql-contrib); without it the search reads
    // every row, which is slower but the same.
    if (!(r = c.script("SAVEPOINT trigrams")).ok()) return fail(r.message);
    r = c.script("CREATE EXTENSION IF NOT EXISTS pg_trgm;"
                 "CREATE INDEX IF NOT EXISTS trips_name_part ON lador.trips USING gin (lower(name) gin_trgm_ops)");
    if (!(r.ok() ? c.script("RELEASE SAVEPOINT trigrams") : c.script("ROLLBACK TO SAVEPOINT trigrams")).ok())
        return fail("the set-up was interrupted");
    if (!(r = c.script("COMMIT")).ok()) return fail(r.message);
    return "";
}

}  // namespace centre
