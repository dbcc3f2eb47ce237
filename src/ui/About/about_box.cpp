#include "about_box.h"

#include "focus_button.h"
#include "program_icon.h"
#include "window_hints.h"

#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

namespace qm::ui {

AboutBox::AboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(298, 213);
    // A window of its own: it does not take the main window's font.
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    setFont(font);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setGeometry(8, 8, 281, 161);
    // A lowered outer bevel around a raised inner one.
    panel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    panel->setLineWidth(1);
    panel->setMidLineWidth(0);

    auto* icon = new QLabel(panel);
    icon->setObjectName(QStringLiteral("ProgramIcon"));
    icon->setGeometry(8, 8, 50, 50);
    icon->setPixmap(programIcon(50));

    productName = new QLabel(QString::fromUtf8("Название: Quillmore"), panel);
    productName->setObjectName(QStringLiteral("ProductName"));
    productName->move(88, 16);
    productName->adjustSize();
    version = new QLabel(QString::fromUtf8("Версия: 1.0."), panel);
    version->setObjectName(QStringLiteral("Version"));
    version->move(88, 40);
    version->adjustSize();

    memo = new QPlainTextEdit(panel);
    memo->setObjectName(QStringLiteral("Memo1"));
    memo->setGeometry(2, 70, 277, 89);
    memo->setReadOnly(true);
    memo->setFrameStyle(QFrame::NoFrame);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    QPalette menuColour = memo->palette();
    menuColour.setColor(QPalette::Base, palette().color(QPalette::Button));
    memo->setPalette(menuColour);
    memo->setPlainText(QString::fromUtf8("\n"
                                         "Курсовой проект автора - студента\n"
                                         "учебной группы факультета университета.\n"
                                         "Теория графов и комбинаторика.\n"
                                         "Тема: поиск всех изоморфных вложений\n"
                                         "двух деревьев."));

    okButton = new FocusButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("OKButton"));
    okButton->setGeometry(111, 180, 75, 25);
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
}

void AboutBox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    askForCloseOnlyTitleBar(*this);
    if (QScreen* display = screen())
        move(pos() + display->availableGeometry().center() - frameGeometry().center());
}

// The title bar's close button closes the box as OK does.
void AboutBox::closeEvent(QCloseEvent* event)
{
    done(QDialog::Accepted);
    event->accept();
}

void AboutBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace qm::ui
