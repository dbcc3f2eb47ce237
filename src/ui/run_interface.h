#pragma once
#include "core/user_interface.h"
#include "dialogs.h"

#include <QString>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>

class QWidget;

namespace qm::ui {

// The UserInterface of a comparison run on a thread of its own, beside the
// window. What the run sets (status text, progress) is only noted here; the
// window shows it at its own pace. Message boxes are carried to the window's
// thread and shown there through the Dialogs, the run waiting for the
// answer. The run's stop is requested by stop(), which the window may call
// at any time.
class RunInterface : public UserInterface {
public:
    struct Progress {
        int maximum = 1;
        int position = 0;
    };
    // `window` parents the message boxes; `start` is what the bar shows now.
    RunInterface(QWidget& window, Dialogs& dialogs, Progress start);

    MessageAnswer showMessage(std::string_view text, std::string_view caption, MessageButtons buttons,
                              MessageIcon icon) override;
    void setStatus(std::string_view text) override;
    void setProgressMaximum(int maximum) override;
    void setProgressPosition(int position) override;
    void stepProgress(int steps = 1) override;
    void requestTermination() override;
    bool stopRequested() override;

    // The window's side.
    void stop() { stop_.request_stop(); }
    std::stop_token stopToken() const { return stop_.get_token(); }
    bool terminationRequested() const;
    // The status text last set, once after each change.
    std::optional<QString> takeStatus();
    Progress progress() const;

private:
    QWidget& window_;
    Dialogs& dialogs_;
    std::stop_source stop_;
    std::atomic<bool> terminate_{false};

    std::mutex statusLock_;
    std::string status_;
    bool statusChanged_ = false;

    // Kept by the run's thread as the bar would keep them, and published.
    Progress progress_;
    std::atomic<int> shownMaximum_;
    std::atomic<int> shownPosition_;
};

// What the window does with the user's input while work runs beside it.
enum class WhileWorking {
    TakeInput,
    // Mouse and keys wait until the work has ended; the window still paints.
    DeferInput,
};

// Runs `work` on a thread of its own while this thread (the window's) goes on
// taking events and calls `tick` about 30 times a second, and once more at
// the end; returns when the work has ended and rethrows what it threw. If
// the application quits meanwhile, `stop` is called and the wait goes on.
void runBeside(const std::function<void()>& work, const std::function<void()>& tick,
               const std::function<void()>& stop, WhileWorking input = WhileWorking::TakeInput);

} // namespace qm::ui
