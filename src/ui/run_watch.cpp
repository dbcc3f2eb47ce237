#include "run_watch.h"

#include <QFile>

#include <algorithm>

#include <sys/stat.h>

namespace qm::ui {

RunWatch::RunWatch() { clock_.start(); }

void RunWatch::substitutionsSoFar(std::int64_t count) { substitutions_.store(count, std::memory_order_relaxed); }

void RunWatch::targetRootAccepted(i32 root, i32 targetSize, i64, i64)
{
    root_.store(root, std::memory_order_relaxed);
    roots_.store(targetSize, std::memory_order_relaxed);
}

void RunWatch::targetRootTried(i32 root, i32 targetSize)
{
    root_.store(root, std::memory_order_relaxed);
    roots_.store(targetSize, std::memory_order_relaxed);
    rootsDone_.tell(root, targetSize);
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
