#pragma once
#include "roots_done.h"
#include "run_interface.h"
#include "run_label.h"
#include "search/substitution_sink.h"

#include <QElapsedTimer>
#include <QString>

#include <atomic>
#include <sys/types.h>

namespace qm::ui {

// How far a comparison running beside the window has come, kept as the run
// tells it (on the run's thread) and read by the window at its own pace.
class RunWatch final : public RunObserver {
public:
    RunWatch();

    void substitutionsSoFar(std::int64_t count) override;
    // The root being searched shows in the substitutions it yields; the
    // others once tried.
    void targetRootAccepted(i32 root, i32 targetSize, i64 tableSteps, i64 listSteps) override;
    void targetRootTried(i32 root, i32 targetSize) override;

    // The substitutions written so far, the target root reached of those
    // that will be tried (once the run tries roots) and the time since the
    // start.
    RunFigures figures() const;
    RootsDone::Count rootsDone() const { return rootsDone_.count(); }

private:
    std::atomic<std::int64_t> substitutions_{0};
    std::atomic<i32> root_{0};
    std::atomic<i32> roots_{0};
    RootsDone rootsDone_;
    QElapsedTimer clock_;
};

// What the progress bar shows during a run: the roots done once the run has
// told any, before that `steps`, the run's own (the pattern's table).
RunInterface::Progress barDuringRun(RunInterface::Progress steps, RootsDone::Count roots);

// A file shown by the Report tab, told apart from others by its identity
// (device and inode), so that another name for it is the same file.
class ShownFile {
public:
    explicit ShownFile(const QString& path);

    // The file at `path` is this one.
    bool is(const std::string& path) const;

private:
    dev_t device_ = 0;
    ino_t inode_ = 0;
    bool known_ = false;
};

} // namespace qm::ui
