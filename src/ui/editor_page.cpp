#include "editor_page.h"

#include "labels.h"
#include "text_file.h"
#include "window_geometry.h"
#include "window_texts.h"

namespace qm::ui {

namespace {
constexpr int editorHeight = 370;
}

EditorPage::EditorPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tsEditor"));
    // As wide as the page, as tall as its font; a long path is elided.
    auto* label = makeLabel(this, QStringLiteral("lbEdLib"), text::libraryPathLabel, 0, 4);
    label->setFixedWidth(640);
    label->fit();
    lbEdLib = label;

    mmEditor = new QPlainTextEdit(this);
    mmEditor->setObjectName(QStringLiteral("mmEditor"));
    mmEditor->setGeometry(0, 32, 641, editorHeight);
    mmEditor->setLineWrapMode(QPlainTextEdit::NoWrap);
    mmEditor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmEditor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(mmEditor, &QPlainTextEdit::textChanged, this, [this] {
        if (loading_)
            return;
        modified_ = true;
        unsaved_ = true;
        emit changed();
    });
}

void EditorPage::showPath(const QString& path)
{
    rewriteLabel(lbEdLib, text::libraryPathPrefix, path);
}

QString EditorPage::load(const QString& path)
{
    TextRead read = readTextFile(path);
    if (!read.error.isEmpty())
        return read.error;
    if (read.text != mmEditor->toPlainText()) {
        loading_ = true;
        mmEditor->setPlainText(read.text);
        loading_ = false;
        modified_ = false;
    }
    unsaved_ = false;
    return {};
}

QString EditorPage::save(const QString& path)
{
    QString error = writeTextLines(path, memoLines(mmEditor->toPlainText()));
    if (error.isEmpty())
        unsaved_ = false;
    return error;
}

bool EditorPage::isModified() const { return modified_; }

void EditorPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // As at start-up, against the bottom; more room makes it taller.
    const int top = height() - extraRoom(*this).height() - editorHeight;
    mmEditor->setGeometry(0, top, width(), height() - top);
}

} // namespace qm::ui
