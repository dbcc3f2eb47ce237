#include "find_bar.h"

#include "window_texts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

namespace qm::ui {

FindBar::FindBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("findBar"));
    auto* label = new QLabel(tr("Find:"), this);
    field = new QLineEdit(this);
    field->setObjectName(QStringLiteral("findText"));
    field->setClearButtonEnabled(true);
    label->setBuddy(field);
    previous = new QPushButton(tr("&Previous"), this);
    previous->setObjectName(QStringLiteral("findPrevious"));
    next = new QPushButton(tr("&Next"), this);
    next->setObjectName(QStringLiteral("findNext"));
    matchCase = new QCheckBox(tr("Match &case"), this);
    matchCase->setObjectName(QStringLiteral("findMatchCase"));
    note = new QLabel(this);
    note->setObjectName(QStringLiteral("findNote"));
    progress = new QProgressBar(this);
    progress->setObjectName(QStringLiteral("findProgress"));
    progress->setRange(0, 1000);
    progress->setTextVisible(false);
    progress->hide();
    stop = new QPushButton(tr("Stop"), this);
    stop->setObjectName(QStringLiteral("findStop"));
    stop->hide();
    closer = new QPushButton(tr("Close"), this);
    closer->setObjectName(QStringLiteral("findClose"));
    // As wide as their words: the style's least width for a push button
    // would leave the field little room at the window's opening width.
    for (QPushButton* button : {previous, next, stop, closer}) {
        button->setAutoDefault(false);
        const QString words = QString(button->text()).remove(u'&');
        button->setFixedWidth(button->fontMetrics().horizontalAdvance(words) + button->fontMetrics().height() + 4);
    }
    progress->setFixedWidth(60);

    // The note, or the progress and Stop while a search runs, share a room
    // of one width: the field keeps its own whichever shows.
    auto* state = new QWidget(this);
    auto* stateRow = new QHBoxLayout(state);
    stateRow->setContentsMargins(0, 0, 0, 0);
    note->setParent(state);
    progress->setParent(state);
    stop->setParent(state);
    stateRow->addWidget(note, 1);
    stateRow->addWidget(progress);
    stateRow->addWidget(stop);
    int noteWidth = 0;
    for (const QString& told : {text::findNothing, text::findStopped, text::findFromTop, text::findFromBottom})
        noteWidth = std::max(noteWidth, note->fontMetrics().horizontalAdvance(told));
    const int searchingWidth = progress->width() + stateRow->spacing() + stop->sizeHint().width();
    state->setFixedWidth(std::max(noteWidth + 2 * note->margin() + 2, searchingWidth));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    row->addWidget(label);
    row->addWidget(field, 1);
    row->addWidget(previous);
    row->addWidget(next);
    row->addWidget(matchCase);
    row->addWidget(state);
    row->addWidget(closer);

    connect(next, &QPushButton::clicked, this, [this] { emit searchRequested(false); });
    connect(previous, &QPushButton::clicked, this, [this] { emit searchRequested(true); });
    connect(stop, &QPushButton::clicked, this, &FindBar::stopRequested);
    connect(closer, &QPushButton::clicked, this, &FindBar::closeRequested);
    // What the last search found says nothing of another one.
    connect(field, &QLineEdit::textChanged, note, &QLabel::clear);
    connect(matchCase, &QCheckBox::toggled, note, &QLabel::clear);
    field->installEventFilter(this);
    hide();
}

void FindBar::open()
{
    show();
    field->setFocus(Qt::ShortcutFocusReason);
    field->selectAll();
}

void FindBar::showSearching(bool searching)
{
    progress->setVisible(searching);
    stop->setVisible(searching);
    if (searching) {
        progress->setValue(0);
        note->clear();
    }
}

void FindBar::setProgress(int permille) { progress->setValue(permille); }

void FindBar::setNote(const QString& text) { note->setText(text); }

bool FindBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != field || (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride))
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const bool escape = key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier;
    if (!enter && !escape)
        return QWidget::eventFilter(watched, event);
    // Esc here is the bar's, not the window's.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    if (enter)
        emit searchRequested(key->modifiers() & Qt::ShiftModifier);
    else
        emit escapePressed();
    return true;
}

} // namespace qm::ui
