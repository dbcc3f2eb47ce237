#include "text_file.h"

#include "window_texts.h"

#include <QFile>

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
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return text::cannotCreate(path, file.errorString());
    for (const QString& line : lines) {
        file.write(line.toLocal8Bit());
        file.write("\r\n", 2);
    }
    if (!file.flush() || file.error() != QFileDevice::NoError)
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
