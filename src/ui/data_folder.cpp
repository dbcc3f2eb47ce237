#include "data_folder.h"

#include "window_texts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace qm::ui {

std::string libraryDialogFolder(const std::string& workFolder, const QString& executableFolder)
{
    const std::string projectData = workFolder + text::dataFolder.toStdString();
    if (QDir(QFile::decodeName(QByteArray::fromStdString(projectData))).exists())
        return projectData;
    const QDir installed(executableFolder + QStringLiteral("/" QM_INSTALLED_DATA_FROM_BIN));
    if (installed.exists())
        return QFile::encodeName(QDir::cleanPath(installed.absolutePath())).toStdString();
    return projectData;
}

std::string libraryDialogFolder(const std::string& workFolder)
{
    return libraryDialogFolder(workFolder, QCoreApplication::applicationDirPath());
}

} // namespace qm::ui
