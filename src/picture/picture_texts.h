#pragma once
#include <QSize>
#include <QString>

// The words both programs use about saved pictures.
namespace qm::picture::text {

// A picture too large for a PNG image, or for the memory at hand.
QString pngTooLarge(QSize size);
QString pngNoMemory(QSize size);
// The title inside a picture file: the entry's name and the tree's root.
QString pictureTitle(const QString& name, int root);
// A file name that asks for neither format.
QString notAPictureName(const QString& path);

} // namespace qm::picture::text
