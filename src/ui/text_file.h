#pragma once
#include <QString>
#include <QStringList>

namespace qm::ui {

// A text file read whole: its text with every line break made "\n", or why
// it could not be read (the message to show).
struct TextRead {
    QString text;
    QString error;
};
TextRead readTextFile(const QString& path);

// Writes each line followed by CR LF, replacing the file. Empty on success,
// otherwise the message to show.
QString writeTextLines(const QString& path, const QStringList& lines);

// The lines of a memo's text; an empty last line (after a final line break)
// is not a line of its own.
QStringList memoLines(const QString& text);

} // namespace qm::ui
