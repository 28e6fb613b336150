// A fixed ring between exactly two threads, one putting and one taking, that
// never waits: a put into a full ring is refused (the caller drops the item), a
// take from an empty one finds nothing. Nothing is allocated after it is made.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>

namespace vodim {

template <class T, std::size_t N>
class Ring {
    static_assert(N >= 2 && (N & (N - 1)) == 0, "a power of two");

public:
    bool put(const T& item) {
        const std::size_t head = head_.load(std::memory_order_relaxed);
        if (head - tail_.load(std::memory_order_acquire) == N) return false;
        slots_[head % N] = item;
        head_.store(head + 1, std::memory_order_release);
        return true;
    }
    bool take(T& item) {
        const std::size_t tail = tail_.load(std::memory_order_relaxed);
        if (head_.load(std::memory_order_acquire) == tail) return false;
        item = slots_[tail % N];
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }
    // Only while neither thread uses it.
    void clear() {
        head_.store(0);
        tail_.store(0);
    }

private:
    std::array<T, N> slots_{};
    std::atomic<std::size_t> head_{0}, tail_{0};
};

}  // namespace vodim
