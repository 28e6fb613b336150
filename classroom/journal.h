// The centre's journal on the instructor's page: the service's door to the
// PostgreSQL journal named by centre.cfg in the room's folder (a reader's
// login). Answers the page's GET /api/journal/… requests (the lists with their
// filters, a trainee's history, a trip with its report and its record's bytes,
// each list as CSV); a few connections are kept and shared by the page's threads.
// Without centre.cfg the page has no journal and says so.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "centre/config.h"
#include "centre/pg.h"

namespace classroom {

constexpr std::size_t kJournalConnections = 4;

struct Answer {
    int status = 200;
    std::string type = "application/json";
    std::string body;
    std::string headers;   // more header lines, each ended by CR LF
};

class Journal {
public:
    // Reads the folder's centre.cfg; "" when there is none or it can be used.
    std::string open(const std::string& folder);
    bool enabled() const { return config_.enabled(); }
    // path: "/api/journal/…"; query: the URL's query string, undecoded.
    Answer get(const std::string& path, const std::string& query);

private:
    Answer answer(const std::string& path, const std::string& query, bool& lost);
    // A connection to use and give back (null and a message when none can be had).
    std::unique_ptr<centre::Connection> take(std::string& why);
    void giveback(std::unique_ptr<centre::Connection> c);

    centre::Config config_;
    std::string problem_;
    std::mutex lock_;
    std::vector<std::unique_ptr<centre::Connection>> idle_;
};

// The value of a query's parameter, percent-decoded ("" when absent).
std::string queryvalue(const std::string& query, const std::string& name);

}  // namespace classroom
