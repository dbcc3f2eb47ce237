#include "run_label.h"

#include <QFontMetrics>
#include <QLocale>

namespace qm::ui {

namespace {

// The user's locale, with its thousands separator even where the locale
// leaves it out (C, POSIX): a seven-digit count is read at a glance.
QLocale groupingLocale()
{
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale;
}

// H:MM:SS, or M:SS under an hour when `brief`.
QString elapsed(qint64 milliseconds, bool brief)
{
    const qint64 seconds = milliseconds / 1000;
    const QString minutesAndSeconds =
        QStringLiteral("%1:%2").arg(seconds / 60 % 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (brief && seconds < 3600)
        return minutesAndSeconds;
    return QStringLiteral("%1:%2").arg(seconds / 3600).arg(minutesAndSeconds.rightJustified(5, u'0'));
}

} // namespace

QStringList runLabelForms(const RunFigures& figures)
{
    const QLocale locale = groupingLocale();
    const QString count = locale.toString(figures.substitutions);
    const QString root = locale.toString(figures.root);
    const QString roots = locale.toString(figures.roots);
    const QString longTime = elapsed(figures.elapsedMilliseconds, false);
    const QString shortTime = elapsed(figures.elapsedMilliseconds, true);
    const QString dot = QStringLiteral(" \u00b7 ");
    const QString words = figures.substitutions == 1 ? QStringLiteral("1 substitution")
                                                     : QStringLiteral("%1 substitutions").arg(count);
    if (figures.roots <= 0)
        return {words + dot + longTime, count + QStringLiteral(" subst.") + dot + shortTime, count + dot + shortTime};
    return {
        words + dot + QStringLiteral("target root %1 of %2").arg(root, roots) + dot + longTime,
        count + QStringLiteral(" subst. \u00b7 root %1/%2").arg(root, roots) + dot + longTime,
        count + QStringLiteral(" subst. \u00b7 root %1/%2").arg(root, roots) + dot + shortTime,
        count + dot + QStringLiteral("root %1/%2").arg(root, roots) + dot + shortTime,
        count + dot + QStringLiteral("root %1").arg(root) + dot + shortTime,
        count + dot + root + dot + shortTime,
    };
}

QString runLabelFitting(const RunFigures& figures, const QFontMetrics& metrics, int room)
{
    const QStringList forms = runLabelForms(figures);
    for (const QString& form : forms)
        if (metrics.horizontalAdvance(form) <= room)
            return form;
    return metrics.elidedText(forms.constLast(), Qt::ElideRight, room);
}

} // namespace qm::ui
