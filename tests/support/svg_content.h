#pragma once
// What an SVG file of a tree picture holds, read as XML: its view box, how
// many marks (circles) and lines (polylines) it draws, and its texts (the
// vertex numbers) in the order they are drawn.
#include <QFile>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

namespace test_support {

struct SvgContent {
    QString viewBox;
    int marks = 0;
    int lines = 0;
    QStringList numbers;
    bool wellFormed = false;
};

inline SvgContent readSvgContent(const QString& path)
{
    SvgContent content;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return content;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto name = xml.name();
        if (name == u"svg")
            content.viewBox = xml.attributes().value("viewBox").toString();
        else if (name == u"circle" || name == u"ellipse")
            ++content.marks;
        else if (name == u"polyline" || name == u"line")
            ++content.lines;
        else if (name == u"text")
            content.numbers << xml.readElementText();
    }
    content.wellFormed = !xml.hasError();
    return content;
}

} // namespace test_support
