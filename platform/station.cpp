// The station's inbox of commands and the answers to them.
#include "platform/station.h"

#include <atomic>
#include <cstdio>
#include <deque>
#include <mutex>

namespace station {

namespace {

std::mutex lock;
std::deque<Command> inbox;
std::atomic<int> pending{0};
uint64_t last = 0;
std::function<bool(const Answer&)> listener;

}  // namespace

uint64_t post(const std::string& text) {
    std::lock_guard<std::mutex> g(lock);
    if (inbox.size() >= static_cast<std::size_t>(kInboxCommands)) return 0;
    inbox.push_back({++last, text});
    pending.store(static_cast<int>(inbox.size()), std::memory_order_release);
    return last;
}

bool waiting() { return pending.load(std::memory_order_acquire) > 0; }

bool take(Command& c) {
    if (!waiting()) return false;
    std::lock_guard<std::mutex> g(lock);
    if (inbox.empty()) return false;
    c = std::move(inbox.front());
    inbox.pop_front();
    pending.store(static_cast<int>(inbox.size()), std::memory_order_release);
    return true;
}

void answer(const Answer& a) {
    std::function<bool(const Answer&)> hear;
    {
        std::lock_guard<std::mutex> g(lock);
        hear = listener;
    }
    if (hear && hear(a)) return;
    // Nobody took it: a refusal is said on the standard error, what was taken
    // shows in the trip's input log.
    if (!a.taken)
        std::fprintf(stderr, "command %llu refused: %s\n", static_cast<unsigned long long>(a.number), a.why.c_str());
}

void onanswer(std::function<bool(const Answer&)> l) {
    std::lock_guard<std::mutex> g(lock);
    listener = std::move(l);
}

void reset() {
    std::lock_guard<std::mutex> g(lock);
    inbox.clear();
    pending.store(0, std::memory_order_release);
}

}  // namespace station
