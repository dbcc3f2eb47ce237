#include "text_file.h"

#include "window_texts.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

namespace qm::ui {

TextRead readTextFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, text::cannotOpen(path, file.errorString())};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {{}, text::cannotOpen(path, file.errorString())};
    QString content = QString::fromLocal8Bit(bytes);
    content.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    content.replace(u'\r', u'\n');
    return {content, {}};
}

QString writeTextLines(const QString& path, const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += line.toLocal8Bit();
        bytes += "\r\n";
    }
    // Written beside the file and renamed over it at the end, so a save that
    // fails part-way (a full disk) leaves the old library whole. Where no new
    // file can be made beside it, the file is written in place. Unbuffered,
    // so that a short write is seen here rather than lost in a later flush.
    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return text::cannotCreate(path, file.errorString());
    errno = 0;
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.error() != QFileDevice::NoError || errno == 0
                                   ? file.errorString()
                                   : QString::fromLocal8Bit(std::strerror(errno));
        file.cancelWriting();
        return text::cannotCreate(path, reason);
    }
    if (!file.commit())
        return text::cannotCreate(path, file.errorString());
    return {};
}

QStringList memoLines(const QString& text)
{
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(u'\n');
    if (lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace qm::ui
