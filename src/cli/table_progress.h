#pragma once
#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>

namespace qm::cli {

// The table's progress as one line on a terminal: pairs done of all, the
// rate and the time left, redrawn at most five times a second and only once
// the table has gone on for a while.
class TableProgress {
public:
    using Clock = std::chrono::steady_clock;

    TableProgress(std::ostream& err, std::uint64_t pairs, std::chrono::milliseconds delay);

    void update(std::uint64_t done);
    void erase();

private:
    std::ostream& err_;
    std::uint64_t pairs_;
    Clock::time_point start_;
    Clock::time_point nextDraw_;
    std::size_t drawnWidth_ = 0;
};

// "3 s", "4 min 5 s", "2 h 3 min".
std::string durationText(std::chrono::seconds time);

} // namespace qm::cli
