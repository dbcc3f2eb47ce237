#pragma once
#include "core/user_interface.h"
#include "edit_buffer.h"

#include <QByteArray>
#include <QString>

namespace qm::ui {

// A text file read whole for the Editor: its bytes with every line break
// (CR LF, CR or LF) made "\n", or why it could not be read (the message to
// show). Only ordinary files are read: a pipe would wait for a writer.
struct TextRead {
    QByteArray bytes;
    QString error;
};
// Reads in blocks: sets the progress bar's maximum to their number and
// steps it once per block. Linear in the file's size; touches no widget.
TextRead readTextFile(const QString& path, UserInterface& ui);

// Writes the lines of `text` (separated by "\n"; an empty last line, after
// a final line break, is not a line of its own), each followed by CR LF,
// replacing the file: a new file beside it is renamed over it at the end,
// so a write that fails part-way (a full disk) leaves the old one whole.
// Progress as for reading. Empty on success, otherwise the message to show.
QString writeTextLines(const QString& path, const EditBuffer& text, UserInterface& ui);

} // namespace qm::ui
