// The page's journal requests answered from the centre's journal.
#include "classroom/journal.h"

#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>

#include "centre/read.h"
#include "centre/schema.h"
#include "centre/send.h"
#include "files/csv.h"

namespace classroom {

using nlohmann::json;

namespace {

// The body of each request that is refused or fails: code is a fixed word a program can test,
// message the text for a person, left empty where the code says enough.
json errorjson(const std::string& code, const std::string& message = "") {
    return {{"error", code}, {"message", message}};
}

// By default dump() throws on text that is not valid UTF-8. The replace handler writes the
// replacement character instead, so one bad name cannot cost the page a whole list.
Answer jsonanswer(int status, const json& j) {
    return {status, "application/json", j.dump(-1, ' ', false, json::error_handler_t::replace), ""};
}

// Makes the object that the trips, history and trip requests have in common; answer() adds the
// report and the file names for a single trip only. A value the trip does not have goes out as
// null and not as 0, so the page can tell a trip without results from one with nothing to count.
json tripjson(const centre::Trip& t) {
    // Built here, not parsed from the centre's own JSON text: a history of 200
    // trips would parse its faults a second time.
    json faults = json::array();
    // Negative seconds mean that no reaction time was measured: -1 goes out as null, 0.8 as 0.8.
    // The asked flag travels beside it, because a missing time means something else when no
    // reaction was asked for.
    for (const auto& f : t.reactions)
        faults.push_back({{"what", f.what}, {"where", f.where}, {"reaction", f.reaction}, {"asked", f.asked},
                          {"seconds", f.seconds >= 0 ? json(f.seconds) : json(nullptr)}});
    const bool r = t.results;
    // Without results the numbers in the trip count for nothing: a slip of 0 becomes null, while
    // with results it stays 0.
    auto n = [&](int v) { return r ? json(v) : json(nullptr); };
    // Mass, energy_tkm and mark do not depend on results. Each has its own sign of absence: a mass
    // of 0 or less, a negative energy_tkm, an empty mark.
    return {{"id", t.id},
            {"sha256", t.sha256},
            {"station", t.station},
            {"kept", t.kept},
            {"file", t.file},
            {"started", t.started},
            {"ended", t.ended},
            {"name", t.name},
            {"task", t.task},
            {"task_name", t.task_name},
            {"mass", t.mass > 0 ? json(t.mass) : json(nullptr)},
            {"ending", t.ending},
            {"results", r},
            {"distance", n(t.distance)},
            {"energy", n(t.energy)},
            {"slip", n(t.slip)},
            {"brake_done", r ? json(t.brake_done) : json(nullptr)},
            {"limits", n(t.limits)},
            {"signals", n(t.signals)},
            {"backing", n(t.backing)},
            {"overspeed", n(t.overspeed)},
            {"tensile", n(t.tensile)},
            {"compressive", n(t.compressive)},
            {"energy_tkm", t.energy_tkm >= 0 ? json(t.energy_tkm) : json(nullptr)},
            {"mark", t.mark.empty() ? json(nullptr) : json(t.mark)},
            {"unmet", t.unmet},
            {"faults", faults}};
}

// The wording of the CSV's ending column. A code without an entry here is written to the table as
// it stands; the JSON answers send the bare code.
const std::map<std::string, const char*> kEndings = {
    {"done", "задание выполнено"},     {"esc", "прервана машинистом"},  {"backing", "откат более 50 м"},
    {"collision", "столкновение"},     {"disk", "нет места на диске"},  {"recorderror", "запись не пишется"},
    {"clock", "истекли 25 часов"},     {"incomplete", "не завершена"},
};

// The heading and the trip's row are two lists matched by position alone, 24 cells each, so a
// column added to one must be added at the same place in the other. Cells without a value stay
// empty, where tripjson() gives null.
std::string csvtext(const std::vector<centre::Trip>& trips) {
    std::string out = files::kCsvStart;
    out += files::csvrow({"Номер", "Начало", "Окончание", "Станция", "Машинист", "Задание", "Название задания",
                          "Путь, км", "Как окончилась", "Расход, кВтч", "Масса, т", "Расход, Вт·ч/т·км",
                          "Боксование, %", "Проверка тормозов", "Ограничения скорости", "Светофоры", "Осаживания",
                          "Превышения скорости", "Растягивающие силы", "Сжимающие силы",
                          "Наибольшее время реакции, с", "Зачет", "Не выполнено", "SHA-256"});
    auto num = [](double v, const char* f) {
        char b[64];
        std::snprintf(b, sizeof b, f, v);
        return std::string(b);
    };
    for (const auto& t : trips) {
        const bool r = t.results;
        auto n = [&](int v) { return r ? std::to_string(v) : std::string(); };
        // Starts below any real time, so a trip without measured reactions ends with an empty
        // cell. Times of 1.2 and 3.4 give 3.4; one more fault that was asked and has seconds of -1
        // turns the cell into "нет реакции". A fault with no time that was not asked changes
        // nothing.
        double slowest = -1;
        bool unanswered = false;
        for (auto& f : t.reactions) {
            if (f.seconds < 0) unanswered = unanswered || f.asked;
            else if (f.seconds > slowest) slowest = f.seconds;
        }
        std::string unmet;
        for (auto& u : t.unmet) unmet += (unmet.empty() ? "" : "; ") + u;
        const auto ending = kEndings.find(t.ending);
        // The distance is kept in metres and shown in kilometres: 12345 becomes 12.345.
        out += files::csvrow({std::to_string(t.id), t.started, t.ended, t.station, t.name, std::to_string(t.task),
                              t.task_name, r ? num(t.distance / 1000.0, "%.3f") : "",
                              ending != kEndings.end() ? ending->second : t.ending, n(t.energy),
                              t.mass > 0 ? std::to_string(t.mass) : "",
                              t.energy_tkm >= 0 ? num(t.energy_tkm, "%.2f") : "", n(t.slip),
                              r ? (t.brake_done ? "проведена" : "не проведена") : "", n(t.limits), n(t.signals),
                              n(t.backing), n(t.overspeed), n(t.tensile), n(t.compressive),
                              unanswered ? "нет реакции" : slowest >= 0 ? num(slowest, "%.1f") : "",
                              t.mark == "pass" ? "зачет" : t.mark == "fail" ? "незачет" : "", unmet, t.sha256});
    }
    return out;
}

// The name goes into the header without any quoting, so it must be a plain word; the callers pass
// the constants trips and history, never text from the request.
Answer csvanswer(const std::string& name, const std::vector<centre::Trip>& trips) {
    return {200, "text/csv; charset=utf-8", csvtext(trips),
            "Content-Disposition: attachment; filename=\"" + name + ".csv\"\r\n"};
}

// Nine digits always fit an int, so stoi cannot overflow here. A sign, a space or a letter gives
// the fallback as well: "-5" with a fallback of 0 gives 0. A fallback of -1 lets the caller tell a
// missing or malformed number from a real 0.
int intvalue(const std::string& s, int fallback) {
    if (s.empty() || s.size() > 9) return fallback;
    for (char c : s)
        if (c < '0' || c > '9') return fallback;
    return std::stoi(s);
}

}  // namespace

// Walks the pairs between the & signs and returns the first one whose name matches; names are
// compared undecoded. The query is split before anything is decoded, so an encoded separator stays
// inside its value: name=A%26B gives A&B.
std::string queryvalue(const std::string& query, const std::string& name) {
    std::size_t at = 0;
    while (at <= query.size()) {
        const std::size_t amp = query.find('&', at);
        const std::string pair = query.substr(at, amp == std::string::npos ? std::string::npos : amp - at);
        const std::size_t eq = pair.find('=');
        // A pair without = leaves eq at npos, and substr then takes the whole pair as the name, so
        // a bare name matches with an empty value.
        if (pair.substr(0, eq) == name) {
            const std::string raw = eq == std::string::npos ? "" : pair.substr(eq + 1);
            std::string out;
            for (std::size_t i = 0; i < raw.size(); ++i) {
                if (raw[i] == '+') {
                    out += ' ';
                } else if (raw[i] == '%' && i + 2 < raw.size() && std::isxdigit(static_cast<unsigned char>(raw[i + 1])) &&
                           std::isxdigit(static_cast<unsigned char>(raw[i + 2]))) {
                    // Each escape gives one byte, so a Cyrillic letter arrives as two of them:
                    // %D0%96 becomes the UTF-8 for Ж. A % without two hex digits after it is kept
                    // as ordinary text.
                    out += static_cast<char>(std::stoi(raw.substr(i + 1, 2), nullptr, 16));
                    i += 2;
                } else {
                    out += raw[i];
                }
            }
            return out;
        }
        if (amp == std::string::npos) break;
        at = amp + 1;
    }
    return "";
}

// Must be done before threads call get(), which reads config_ and problem_ without the lock. The
// message is kept so that get() can give it as the reason why there is no journal.
std::string Journal::open(const std::string& folder) {
    problem_ = centre::readconfig(config_, folder);
    return problem_;
}

// The lock covers the list only. Connecting happens outside it, so a slow server holds up just the
// thread that needs a new connection. More than kJournalConnections can therefore be in use at
// once; giveback() keeps no more than that.
std::unique_ptr<centre::Connection> Journal::take(std::string& why) {
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (!idle_.empty()) {
            auto c = std::move(idle_.back());
            idle_.pop_back();
            return c;
        }
    }
    auto c = std::make_unique<centre::Connection>();
    if (std::string e = centre::connect(*c, config_.conninfo, config_.timeout); !e.empty()) {
        why = e;
        return nullptr;
    }
    return c;
}

// Takes only connections that still work, since take() hands them out again without a test. When
// the list is full the connection is destroyed with its pointer.
void Journal::giveback(std::unique_ptr<centre::Connection> c) {
    std::lock_guard<std::mutex> hold(lock_);
    if (idle_.size() < kJournalConnections) idle_.push_back(std::move(c));
}

Answer Journal::get(const std::string& path, const std::string& query) {
    if (!config_.enabled())
        return jsonanswer(404, errorjson("no-centre", problem_.empty() ? "no centre.cfg in the room's folder" : problem_));
    bool lost = false;
    Answer a = answer(path, query, lost);
    if (lost) {
        // The server went away since the kept connections were made (restarted):
        // they all go, and one new try.
        {
            std::lock_guard<std::mutex> hold(lock_);
            // Without this the second try could be handed another dead connection from the list;
            // with the list empty, take() makes a new one. Connections in use by other threads at
            // this moment are not touched.
            idle_.clear();
        }
        a = answer(path, query, lost);
    }
    return a;
}

// Sets lost when the connection broke during the request, which makes get() try again. A failure
// to connect at all leaves it false, as a second try would only repeat the wait.
Answer Journal::answer(const std::string& path, const std::string& query, bool& lost) {
    lost = false;
    std::string why;
    auto c = take(why);
    if (!c) return jsonanswer(503, errorjson("unreachable", why));
    Answer a;
    auto failed = [&](const std::string& message) {
        // The error text alone does not show whether the server is gone, so a trivial query is
        // tried. If it works, the request itself failed (500) and the connection is kept; if not,
        // the answer is 503 and lost is set.
        lost = !c->isopen() || c->exec("SELECT 1").fault != centre::Fault::none;
        return jsonanswer(lost ? 503 : 500, errorjson(lost ? "unreachable" : "failed", message));
    };
    // The path must begin with /api/journal/, since substr throws on a path shorter than that
    // prefix.
    const std::string what = path.substr(std::string("/api/journal/").size());
    if (what == "choices") {
        centre::Choices ch;
        if (std::string e = centre::choices(*c, ch); !e.empty()) {
            a = failed(e);
        } else {
            json tasks = json::array();
            for (auto& [n, name] : ch.tasks) tasks.push_back({{"task", n}, {"name", name}});
            a = jsonanswer(200, {{"names", ch.names}, {"stations", ch.stations}, {"tasks", tasks}});
        }
    } else if (what == "trips" || what == "trips.csv") {
        centre::Filter f;
        f.name = queryvalue(query, "name");
        f.station = queryvalue(query, "station");
        f.task = intvalue(queryvalue(query, "task"), -1);
        f.from = queryvalue(query, "from");
        f.to = queryvalue(query, "to");
        f.offset = intvalue(queryvalue(query, "offset"), 0);
        // The CSV takes no limit from the page and passes 0; the page's list asks for 100 trips
        // when it names no number.
        f.limit = what == "trips.csv" ? 0 : intvalue(queryvalue(query, "limit"), 100);
        std::vector<centre::Trip> trips;
        int64_t total = 0;
        if (std::string e = centre::listtrips(*c, f, trips, total); !e.empty()) {
            // A filter that cannot be read is recognised by the YYYY in the message and is the
            // caller's error, so it gives 400 and the connection is not tested. Rewording that
            // message in listtrips would change the status here.
            a = e.find("YYYY") != std::string::npos ? jsonanswer(400, errorjson("filter", e)) : failed(e);
        } else if (what == "trips.csv") {
            a = csvanswer("trips", trips);
        } else {
            json list = json::array();
            for (auto& t : trips) list.push_back(tripjson(t));
            a = jsonanswer(200, {{"total", total}, {"offset", f.offset}, {"trips", list}});
        }
    } else if (what == "history" || what == "history.csv") {
        const std::string name = queryvalue(query, "name");
        std::vector<centre::Trip> trips;
        if (name.empty()) {
            a = jsonanswer(400, errorjson("name", "no trainee named"));
        } else if (std::string e = centre::history(*c, name, trips); !e.empty()) {
            a = failed(e);
        } else if (what == "history.csv") {
            a = csvanswer("history", trips);
        } else {
            json list = json::array();
            for (auto& t : trips) list.push_back(tripjson(t));
            a = jsonanswer(200, {{"name", name}, {"trips", list}});
        }
    } else if (what == "trip" || what == "record") {
        const std::string id = queryvalue(query, "id");
        centre::Trip t;
        centre::FilesReport files;
        if (intvalue(id, -1) < 0) {
            a = jsonanswer(400, errorjson("id", "no trip number"));
        } else if (std::string e = centre::findtrip(*c, id, t); !e.empty()) {
            // A trip that does not exist is told from a failed query by the words of the message
            // and a sha256 still empty. This test depends on findtrip's wording.
            a = t.sha256.empty() && e.find("holds no trip") != std::string::npos ? jsonanswer(404, errorjson("no-trip", e))
                                                                                 : failed(e);
        } else if (std::string e2 = centre::tripfiles(*c, t, files); !e2.empty()) {
            a = failed(e2);
        } else if (what == "record") {
            const centre::TripFile* record = nullptr;
            for (auto& f : files.files)
                if (f.name == centre::kRecordFile) record = &f;
            bool damaged = false;
            // A record that cannot be given has two causes the page must tell apart: its bytes are
            // there but damaged (409), or it is not there (404).
            for (auto& d : files.damaged) damaged = damaged || d == centre::kRecordFile;
            if (record) a = {200, "application/octet-stream", record->bytes, ""};
            else a = jsonanswer(damaged ? 409 : 404, errorjson(damaged ? "damaged" : "missing", ""));
        } else {
            json j = tripjson(t);
            j["report"] = t.report;
            json names = json::array();
            for (auto& f : files.files) names.push_back(f.name);
            j["files"] = names;
            j["missing"] = files.missing;
            j["damaged"] = files.damaged;
            a = jsonanswer(200, j);
        }
    } else {
        a = jsonanswer(404, errorjson("not-found"));
    }
    // A lost connection is left to be destroyed with c. After every other outcome, the 400 and 404
    // answers included, it goes back to the list.
    if (!lost) giveback(std::move(c));
    return a;
}

}  // namespace classroom
