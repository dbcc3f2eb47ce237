#pragma once
#include <atomic>
#include <cstdint>

namespace qm::ui {

// How many of the target's roots a comparison has done, told from the run's
// thread and read by the window's progress bar at its own pace. Both
// numbers travel in one word, so a reader never pairs a count with another
// run's total.
class RootsDone {
public:
    struct Count {
        std::int32_t done = 0;
        std::int32_t total = 0; // 0: no root tried yet
    };

    void tell(std::int32_t done, std::int32_t total)
    {
        const auto packed = (std::uint64_t{static_cast<std::uint32_t>(total)} << 32) | static_cast<std::uint32_t>(done);
        packed_.store(packed, std::memory_order_relaxed);
    }

    Count count() const
    {
        const std::uint64_t packed = packed_.load(std::memory_order_relaxed);
        return {static_cast<std::int32_t>(packed & 0xffffffffu), static_cast<std::int32_t>(packed >> 32)};
    }

private:
    std::atomic<std::uint64_t> packed_{0};
};

} // namespace qm::ui
