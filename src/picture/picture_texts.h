#pragma once
#include <QSize>
#include <QString>

// The words both programs use about saved pictures.
namespace qm::picture::text {

// A picture too large for a PNG image, or for the memory at hand.
QString pngTooLarge(QSize size);
QString pngNoMemory(QSize size);
// A file name that asks for neither format.
QString notAPictureName(const QString& path);

} // namespace qm::picture::text
