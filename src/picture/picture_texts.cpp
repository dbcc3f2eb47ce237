#include "picture_texts.h"

#include "picture_file.h"

#include <QDir>

namespace qm::picture::text {

namespace {
QString pixels(QSize size) { return QStringLiteral("%1 x %2 pixels").arg(size.width()).arg(size.height()); }
} // namespace

QString pngTooLarge(QSize size)
{
    return QStringLiteral("The picture is %1, too large for a PNG image, which holds at most %2 pixels a side and %3 "
                          "pixels in all. Save it as SVG, which has no such bound.")
        .arg(pixels(size))
        .arg(pngSideLimit)
        .arg(pngPixelLimit);
}

QString pngNoMemory(QSize size)
{
    return QStringLiteral("There is not enough memory for a PNG image of %1. Save the picture as SVG, which needs "
                          "little memory.")
        .arg(pixels(size));
}

QString pictureTitle(const QString& name, int root)
{
    return QStringLiteral("%1, rooted at %2").arg(name).arg(root);
}

QString notAPictureName(const QString& path)
{
    return QStringLiteral("A picture is saved as SVG (.svg) or PNG (.png); \"%1\" ends in neither.")
        .arg(QDir::toNativeSeparators(path));
}

} // namespace qm::picture::text
