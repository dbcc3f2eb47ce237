#include "window_texts.h"

#include <cstring>

#include <QDir>

namespace qm::ui::text {

QString cannotOpen(const QString& path, const QString& reason)
{
    return QStringLiteral("Cannot open file \"%1\". %2").arg(QDir::toNativeSeparators(path), reason);
}

QString reportNotWritten(const QString& path, int errorNumber)
{
    QString text = QStringLiteral("The report \"%1\" could not be written; the lines of this run are missing from it.")
                       .arg(QDir::toNativeSeparators(path));
    if (errorNumber != 0)
        text += u' ' + QString::fromLocal8Bit(std::strerror(errorNumber));
    return text;
}

QString unsavedEdits(const QString& path)
{
    if (path.isEmpty())
        return QStringLiteral("The Editor holds changes that are not saved. Save them first?");
    return QStringLiteral("The Editor holds changes to \"%1\" that are not saved. Save them first?")
        .arg(QDir::toNativeSeparators(path));
}

QString cannotCreate(const QString& path, const QString& reason)
{
    return QStringLiteral("Cannot create file \"%1\". %2").arg(QDir::toNativeSeparators(path), reason);
}

QString copyTooBig(qint64 bytes, qint64 limit)
{
    const auto mebibytes = [](qint64 n) { return QString::number((n + (1 << 20) - 1) >> 20); };
    return QStringLiteral("The selection is too big to copy: %1 MB, of at most %2 MB at a time. Select less and copy again.")
        .arg(mebibytes(bytes), mebibytes(limit));
}

QString notOpenedAtStart(const QStringList& files)
{
    return QStringLiteral("At most two libraries (one for each slot) and one report are opened at start-up. "
                          "Not opened: %1")
        .arg(files.join(QStringLiteral(", ")));
}

QString greeting()
{
    const QString indent(10, u' ');
    const QStringList body = {
        QString::fromUtf8("Здравствуйте! Вас приветствует курсовая работа Quillmore."),
        QString::fromUtf8("Тема работы: поиск всех изоморфных вложений двух деревьев."),
        QString::fromUtf8("Работу выполнил автор курсового проекта, студент учебной группы."),
        QString::fromUtf8("Предмет изучения: теория графов и комбинаторика."),
        QString::fromUtf8("Загрузите деревья из библиотек .drg в стандартном FO-представлении."),
    };
    QStringList lines(6);
    for (const QString& line : body) {
        lines << indent + line;
        lines << QString();
    }
    lines << QString();
    lines << QString(52, u' ') + QString::fromUtf8("Автор курсового проекта");
    lines << QString();
    return lines.join(u'\n');
}

} // namespace qm::ui::text
