// Reading the centre's journal: the lists of trips filtered by trainee, task,
// station and date, a trainee's history, one trip with its report, and a trip's
// files checked against their SHA-256. Used by the classroom's journal page and
// by `journal --pull`.
#pragma once

#include <string>
#include <vector>

#include "centre/pg.h"
#include "centre/trip.h"

namespace centre {

constexpr int kMostListed = 500;   // trips of one page of a list

struct Filter {
    std::string name;       // any part of the trainee's name, any case
    int task = -1;          // -1: every task
    std::string station;    // "" every station
    std::string from, to;   // "YYYY-MM-DD", both days included; "" open
    int limit = 100;        // at most kMostListed; 0 for every trip (CSV)
    int offset = 0;
};

// The trips of the filter, newest first, and how many there are in all.
// "" or what went wrong.
std::string listtrips(Connection& c, const Filter& f, std::vector<Trip>& out, int64_t& total);
// Every trip of the trainee (the whole name, any case), oldest first.
std::string history(Connection& c, const std::string& name, std::vector<Trip>& out);
// The trainees, tasks and stations there are (the filters' choices).
struct Choices {
    std::vector<std::string> names, stations;
    std::vector<std::pair<int, std::string>> tasks;
};
std::string choices(Connection& c, Choices& out);

// A trip by its number in the centre or by its record's SHA-256 (or the first
// 8 or more of its hexadecimal digits); its row with the report.
std::string findtrip(Connection& c, const std::string& key, Trip& out);

// The trip's files with their bytes. A file whose bytes no longer give their
// SHA-256 is left out and named in damaged; missing names the files a trip
// should have (its record, input log, task, train, line, supply) that the centre
// does not hold.
struct FilesReport {
    std::vector<TripFile> files;
    std::vector<std::string> damaged, missing;
};
std::string tripfiles(Connection& c, const Trip& t, FilesReport& out);

// Writes the trip's files into the folder (made when missing; a file of the
// same name there is replaced only through a temporary file). "" or why not.
std::string writefiles(const std::string& folder, const std::vector<TripFile>& files);

}  // namespace centre
