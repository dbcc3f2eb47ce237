#pragma once
#include <QString>
#include <QStringList>

class QFontMetrics;

namespace qm::ui {

// How far a comparison has come, as the run label beside the status text
// tells it.
struct RunFigures {
    qint64 substitutions = 0;
    // The target root reached, of `roots`; `roots` is 0 until the run tries
    // target roots.
    int root = 0;
    int roots = 0;
    qint64 elapsedMilliseconds = 0;
};

// The label's forms, longest first: each shorter one drops words or the
// count of roots, never the substitutions, the root reached or the time.
// Numbers are grouped by thousands in every locale. The first is the
// label's tool tip.
QStringList runLabelForms(const RunFigures& figures);

// The longest form that fits in `room` pixels of `metrics`; the shortest,
// cut short, where none does.
QString runLabelFitting(const RunFigures& figures, const QFontMetrics& metrics, int room);

} // namespace qm::ui
