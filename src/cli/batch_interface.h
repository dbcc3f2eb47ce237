#pragma once
#include "batch_command.h"
#include "core/user_interface.h"
#include "search/substitution_sink.h"

#include <chrono>
#include <csignal>
#include <cstdint>
#include <ostream>
#include <stop_token>
#include <string>
#include <string_view>

namespace qm::cli {

inline constexpr std::string_view program = "quillmore-cli";

// The signals that ask a run to stop: Ctrl-C, kill and a batch system's
// end of time, and a terminal or ssh session that closes.
inline constexpr int stopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// From now on the stop signals request the process's stop (stopToken),
// which ends the running comparison, count or table (another signal a
// second or more after the first ends the program at once; one that comes
// sooner is taken as the same request), and a write past a file-size limit
// fails like a full disk instead of killing the program. A stop signal
// ignored when the program starts (nohup) stays ignored.
void catchStopSignals();
// A descriptor that becomes readable once the stop is requested, for a wait
// on input to poll beside it; -1 before catchStopSignals().
int stopDescriptor();
// The exit status of a stopped command: 129 (128 + SIGHUP, as shells give
// it) when the first stop signal was SIGHUP, else exitStopped.
int stoppedExitCode();

// Messages to stderr, the overwrite question answered by --overwrite, a stop
// asked for by a signal.
class BatchInterface : public UserInterface {
public:
    BatchInterface(std::ostream& err, bool overwrite) : err_(err), overwrite_(overwrite) {}

    MessageAnswer showMessage(std::string_view text, std::string_view caption, MessageButtons buttons,
                              MessageIcon) override
    {
        if (buttons == MessageButtons::YesNo)
            return overwrite_ ? MessageAnswer::Yes : MessageAnswer::No;
        err_ << program << ": " << text << " (" << caption << ")\n";
        return MessageAnswer::Ok;
    }
    void setStatus(std::string_view) override {}
    void setProgressMaximum(int) override {}
    void setProgressPosition(int) override {}
    void stepProgress(int) override {}
    void requestTermination() override { terminated_ = true; }
    bool stopRequested() override { return stopToken().stop_requested(); }

    bool terminated() const { return terminated_; }

private:
    std::ostream& err_;
    bool overwrite_;
    bool terminated_ = false;
};

// One line on the terminal, redrawn at most a few times a second and only
// once the run has gone on for a while.
class ProgressLine final : public RunObserver {
public:
    ProgressLine(std::ostream& err, std::chrono::milliseconds delay)
        : err_(err), nextDraw_(std::chrono::steady_clock::now() + delay)
    {
    }

    void substitutionsSoFar(std::int64_t count) override
    {
        substitutions_ = count;
        draw();
    }
    void targetRootTried(i32 root, i32 total) override
    {
        rootsDone_ = root;
        rootsTotal_ = total;
        // The clock is read for one root in a thousand.
        if ((root & 1023) == 0 || root == total)
            draw();
    }

    void erase()
    {
        if (drawnWidth_ > 0)
            err_ << '\r' << std::string(drawnWidth_, ' ') << '\r' << std::flush;
        drawnWidth_ = 0;
    }

private:
    void draw()
    {
        const auto now = std::chrono::steady_clock::now();
        if (now < nextDraw_)
            return;
        nextDraw_ = now + std::chrono::milliseconds(200);
        std::string text = std::to_string(substitutions_) + " substitutions so far";
        if (rootsTotal_ > 0)
            text += ", target roots " + std::to_string(rootsDone_) + " of " + std::to_string(rootsTotal_) + " done";
        const std::size_t width = text.size();
        if (width < drawnWidth_)
            text.append(drawnWidth_ - width, ' ');
        err_ << '\r' << text << std::flush;
        drawnWidth_ = std::max(drawnWidth_, width);
    }

    std::ostream& err_;
    std::chrono::steady_clock::time_point nextDraw_;
    std::int64_t substitutions_ = 0;
    i32 rootsDone_ = 0;
    i32 rootsTotal_ = 0;
    std::size_t drawnWidth_ = 0;
};

// Says "quillmore-cli: <problem>" on stderr and gives the failure exit code.
class Failure {
public:
    explicit Failure(std::ostream& err) : err_(err) {}
    int operator()(const std::string& problem) const
    {
        err_ << program << ": " << problem << '\n';
        return exitFailure;
    }

private:
    std::ostream& err_;
};

} // namespace qm::cli
