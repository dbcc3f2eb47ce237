#include "editor_page.h"

#include "labels.h"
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

    mmEditor = new TextEditor(this);
    mmEditor->setObjectName(QStringLiteral("mmEditor"));
    mmEditor->setGeometry(0, 32, 641, editorHeight);
    mmEditor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmEditor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmEditor->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // Columns line up: a long line is laid out a character a column.
    QFont fixed(QStringLiteral("Courier"));
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setFixedPitch(true);
    fixed.setPixelSize(11);
    mmEditor->setFont(fixed);
    connect(mmEditor, &TextEditor::textChanged, this, [this] {
        modified_ = true;
        unsaved_ = true;
        emit changed();
    });
}

void EditorPage::showPath(const QString& path)
{
    rewriteLabel(lbEdLib, text::libraryPathPrefix, path);
}

void EditorPage::showLoaded(QByteArray bytes, bool same)
{
    if (!same) {
        mmEditor->setText(std::move(bytes));
        modified_ = false;
    }
    unsaved_ = false;
}

void EditorPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // As at start-up, against the bottom; more room makes it taller.
    const int top = height() - extraRoom(*this).height() - editorHeight;
    mmEditor->setGeometry(0, top, width(), height() - top);
}

} // namespace qm::ui
