#include "run_watch.h"

#include "window_texts.h"

#include <QFile>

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
    };
}

QString RunWatch::progressText() const
{
    return text::runProgress(substitutions_.load(std::memory_order_relaxed), root_.load(std::memory_order_relaxed),
                             roots_.load(std::memory_order_relaxed), clock_.elapsed());
}

ShownFile::ShownFile(const QString& path, qint64 shownBytes) : path_(path), shownBytes_(shownBytes)
{
    struct stat status {};
    if (!path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &status) == 0) {
        device_ = status.st_dev;
        inode_ = status.st_ino;
        known_ = true;
    }
}

bool ShownFile::emptied() const
{
    struct stat status {};
    return known_ && ::stat(QFile::encodeName(path_).constData(), &status) == 0 && status.st_dev == device_
           && status.st_ino == inode_ && status.st_size < shownBytes_;
}

} // namespace qm::ui
