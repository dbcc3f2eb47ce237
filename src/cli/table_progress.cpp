/*
 * Draws a progress line in place on a stream by returning to the line's start and overwriting what
 * is there. Updates limit themselves against a steady clock, and the recorded width tells erasing
 * how many columns to blank.
 */
#include "table_progress.h"

#include <algorithm>

namespace qm::cli {

TableProgress::TableProgress(std::ostream& err, std::uint64_t pairs, std::chrono::milliseconds delay)
    : err_(err), pairs_(pairs), start_(Clock::now()), nextDraw_(start_ + delay)
{
}

std::string durationText(std::chrono::seconds time)
{
    const auto s = time.count();
    if (s < 60)
        return std::to_string(s) + " s";
    if (s < 3600)
        return std::to_string(s / 60) + " min " + std::to_string(s % 60) + " s";
    return std::to_string(s / 3600) + " h " + std::to_string(s % 3600 / 60) + " min";
}

void TableProgress::update(std::uint64_t done)
{
    const auto now = Clock::now();
    if (now < nextDraw_)
        return;
    nextDraw_ = now + std::chrono::milliseconds(200);
    const double seconds = std::chrono::duration<double>(now - start_).count();
    std::string text = std::to_string(done) + " of " + std::to_string(pairs_) + " pairs";
    if (done > 0 && seconds > 0) {
        const double rate = static_cast<double>(done) / seconds;
        // `done` must not exceed `pairs_`, since the difference is unsigned. With 250 of 1000
        // pairs done in 5 s the rate is 50, so 750 / 50 leaves 15 s.
        const auto left = std::chrono::seconds(static_cast<std::int64_t>(static_cast<double>(pairs_ - done) / rate));
        text += ", " + std::to_string(static_cast<std::uint64_t>(rate)) + " pairs/s, about " + durationText(left)
                + " left";
    }
    const std::size_t width = text.size();
    // Blanks cover the tail of a longer earlier line, which '\r' alone would leave standing.
    if (width < drawnWidth_)
        text.append(drawnWidth_ - width, ' ');
    err_ << '\r' << text << std::flush;
    drawnWidth_ = std::max(drawnWidth_, width);
}

void TableProgress::erase()
{
    if (drawnWidth_ > 0)
        err_ << '\r' << std::string(drawnWidth_, ' ') << '\r' << std::flush;
    drawnWidth_ = 0;
}

} // namespace qm::cli
