#include "run_watch.h"

#include <QFile>

#include <algorithm>

#include <sys/stat.h>

namespace qm::ui {

RunWatch::RunWatch(ComparisonRun& run)
{
    clock_.start();
    // Roots are told once tried; the one being tried shows in the
    // substitutions it yields.
    run.onSubstitution = [this](const ComparisonRun& r) {
        substitutions_.store(r.substitutionCount, std::memory_order_relaxed);
        if (r.targetRoot > 0) {
            root_.store(r.targetRoot, std::memory_order_relaxed);
            roots_.store(r.target.vertexCount, std::memory_order_relaxed);
        }
    };
    run.onTargetRoot = [this](i32 root, i32 roots) {
        root_.store(root, std::memory_order_relaxed);
        roots_.store(roots, std::memory_order_relaxed);
        rootsDone_.tell(root, roots);
    };
}

RunFigures RunWatch::figures() const
{
    return {substitutions_.load(std::memory_order_relaxed), root_.load(std::memory_order_relaxed),
            roots_.load(std::memory_order_relaxed), clock_.elapsed()};
}

RunInterface::Progress barDuringRun(RunInterface::Progress steps, RootsDone::Count roots)
{
    if (roots.total <= 0)
        return steps;
    return {roots.total, std::clamp(roots.done, 0, roots.total)};
}

ShownFile::ShownFile(const QString& path)
{
    struct stat status {};
    if (!path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &status) == 0) {
        device_ = status.st_dev;
        inode_ = status.st_ino;
        known_ = true;
    }
}

bool ShownFile::is(const std::string& path) const
{
    struct stat status {};
    return known_ && ::stat(path.c_str(), &status) == 0 && status.st_dev == device_ && status.st_ino == inode_;
}

} // namespace qm::ui
