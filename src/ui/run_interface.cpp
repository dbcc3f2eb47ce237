#include "run_interface.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <exception>
#include <thread>

namespace qm::ui {

namespace {

QString fromEngine(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// About 30 times a second.
constexpr int tickMilliseconds = 33;

} // namespace

RunInterface::RunInterface(QWidget& window, Dialogs& dialogs, Progress start)
    : window_(window), dialogs_(dialogs), progress_(start), shownMaximum_(start.maximum),
      shownPosition_(start.position)
{
}

MessageAnswer RunInterface::showMessage(std::string_view text, std::string_view caption, MessageButtons buttons,
                                        MessageIcon icon)
{
    MessageAnswer answer = MessageAnswer::Ok;
    const auto ask = [&, shownText = fromEngine(text), shownCaption = fromEngine(caption)] {
        answer = dialogs_.message(&window_, shownText, shownCaption, buttons, icon);
    };
    if (QThread::currentThread() == window_.thread())
        ask();
    else
        QMetaObject::invokeMethod(&window_, ask, Qt::BlockingQueuedConnection);
    return answer;
}

void RunInterface::setStatus(std::string_view text)
{
    const std::lock_guard lock(statusLock_);
    status_.assign(text);
    statusChanged_ = true;
}

void RunInterface::setProgressMaximum(int maximum)
{
    // A range of 0 .. 0 would make the bar a busy indicator.
    progress_.maximum = std::max(maximum, 1);
    progress_.position = std::min(progress_.position, progress_.maximum);
    shownMaximum_.store(progress_.maximum, std::memory_order_relaxed);
    shownPosition_.store(progress_.position, std::memory_order_relaxed);
}

void RunInterface::setProgressPosition(int position)
{
    progress_.position = std::clamp(position, 0, progress_.maximum);
    shownPosition_.store(progress_.position, std::memory_order_relaxed);
}

void RunInterface::stepProgress(int steps)
{
    const qint64 next = qint64{progress_.position} + steps;
    progress_.position = static_cast<int>(std::clamp<qint64>(next, 0, progress_.maximum));
    shownPosition_.store(progress_.position, std::memory_order_relaxed);
}

void RunInterface::requestTermination() { terminate_.store(true); }

bool RunInterface::stopRequested() { return stop_.stop_requested(); }

bool RunInterface::terminationRequested() const { return terminate_.load(); }

std::optional<QString> RunInterface::takeStatus()
{
    const std::lock_guard lock(statusLock_);
    if (!statusChanged_)
        return std::nullopt;
    statusChanged_ = false;
    return fromEngine(status_);
}

RunInterface::Progress RunInterface::progress() const
{
    return {shownMaximum_.load(std::memory_order_relaxed), shownPosition_.load(std::memory_order_relaxed)};
}

void runBeside(const std::function<void()>& work, const std::function<void()>& tick,
               const std::function<void()>& stop, WhileWorking input)
{
    const QEventLoop::ProcessEventsFlags taken =
        input == WhileWorking::DeferInput ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents;
    QEventLoop loop;
    QTimer timer;
    timer.setInterval(tickMilliseconds);
    QObject::connect(&timer, &QTimer::timeout, tick);
    timer.start();

    std::atomic<bool> ended{false};
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        ended.store(true);
        QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    while (!ended.load()) {
        loop.exec(taken);
        if (!ended.load()) {
            // The application is quitting, and its event loops return at once.
            stop();
            QCoreApplication::processEvents(taken | QEventLoop::WaitForMoreEvents);
        }
    }
    worker.join();
    timer.stop();
    tick();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace qm::ui
