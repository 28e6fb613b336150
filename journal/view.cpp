// The journal screen's lists: filtering, a trainee's history, the cursors.
#include "journal/view.h"

#include <algorithm>
#include <cstdlib>

#include "platform/cp866.h"

namespace journal {

namespace {

unsigned char lower(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
    if (c >= 0x80 && c <= 0x8F) return static_cast<unsigned char>(c + 0x20);  // А..П
    // Code page 866 splits its lower-case Cyrillic into two blocks, so this half needs a larger
    // step: 0x90 + 0x50 = 0xE0.
    if (c >= 0x90 && c <= 0x9F) return static_cast<unsigned char>(c + 0x50);  // Р..Я
    if (c == 0xF0) return 0xF1;                                               // Ё
    return c;
}

// An empty string is not a number, so an empty task filter passes every trip instead of asking for
// task 0.
bool alldigits(const std::string& s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

std::string lowercase(const std::string& s) {
    std::string out(s);
    for (auto& c : out) c = static_cast<char>(lower(static_cast<unsigned char>(c)));
    return out;
}

void loadview(View& v, std::vector<keeping::JournalTrip>&& trips) {
    v.all.clear();
    v.texts.clear();
    v.all.reserve(trips.size());
    // Entries keep pointers into the map; unordered_map leaves its elements in place when it
    // grows, so they hold until texts is cleared.
    auto text = [&](const std::string& utf8) {
        auto it = v.texts.find(utf8);
        if (it == v.texts.end()) {
            std::string cp = cp866::fromutf8(utf8);
            it = v.texts.emplace(utf8, Text{cp, lowercase(cp)}).first;
        }
        return &it->second;
    };
    for (auto& t : trips) {
        Entry e;
        e.name = text(t.name);
        e.task_name = text(t.task_name);
        // Moved only after both texts are looked up, since the move may empty the trip's strings.
        e.trip = std::move(t);
        v.all.push_back(std::move(e));
    }
    v.list = Cursor{};
    applyfilters(v);
}

void applyfilters(View& v) {
    // The selected trip's index in all, taken before shown is rebuilt; -1 matches no entry and so
    // sends the cursor to row 0.
    const int was = v.shown.empty() || v.list.selected >= static_cast<int>(v.shown.size())
                        ? -1
                        : v.shown[v.list.selected];
    const std::string name = lowercase(v.name_filter), task = lowercase(v.task_filter);
    const bool number = alldigits(task);
    const int wanted = number ? std::atoi(task.c_str()) : 0;
    v.shown.clear();
    for (int i = 0; i < static_cast<int>(v.all.size()); ++i) {
        const Entry& e = v.all[i];
        if (!name.empty() && e.name->key.find(name) == std::string::npos) continue;
        // A number must match whole: "12" passes task 12 but not 112, and "012" also means 12.
        if (number ? e.trip.task != wanted : !task.empty() && e.task_name->key.find(task) == std::string::npos) continue;
        v.shown.push_back(i);
    }
    const auto at = std::find(v.shown.begin(), v.shown.end(), was);
    v.list.selected = at == v.shown.end() ? 0 : static_cast<int>(at - v.shown.begin());
}

void showhistory(View& v, int e) {
    v.history.clear();
    v.past = Cursor{};
    if (e < 0 || e >= static_cast<int>(v.all.size())) return;
    const Text* trainee = v.all[e].name;
    // Walking back through the newest-first list gives oldest first: with matches at 0 and 2 and e
    // = 0, history is {2, 0} and row 1 is selected.
    for (int i = static_cast<int>(v.all.size()) - 1; i >= 0; --i)
        if (v.all[i].name->key == trainee->key) {
            if (i == e) v.past.selected = static_cast<int>(v.history.size());
            v.history.push_back(i);
        }
}

}  // namespace journal
