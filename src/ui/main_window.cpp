#include "main_window.h"

#include "About/about_box.h"
#include "core/memory.h"
#include "core/messages.h"
#include "commands/slots.h"
#include "editor_page.h"
#include "launch_page.h"
#include "program_icon.h"
#include "run_label.h"
#include "report_page.h"
#include "run_interface.h"
#include "slot_panel.h"
#include "window_geometry.h"
#include "window_texts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStatusTipEvent>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace qm::ui {

namespace {

// The length is passed along because a string_view need not end in a null character.
QString fromEngine(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

const QString pageStyle = QStringLiteral(
    "QTabWidget::pane { border: none; }"
    "QTabBar::tab { background: palette(button); border: 2px outset palette(button);"
    " padding: 3px 0px; margin: 1px 1px 2px 1px; }"
    "QTabBar::tab:selected { border-style: inset; background: palette(midlight); }"
    // The slots' frames run through the middle of their captions, clear of
    // the labels placed just below them.
    "QGroupBox { border: 2px groove palette(mid); margin-top: 6px; }"
    "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 6px; padding: 0px 2px; }");

// The blanks around the captions widen the tabs; where the font makes the
// four wider than the window, each gives up the same share so all fit.
class PageTabs : public QTabBar {
public:
    using QTabBar::QTabBar;

protected:
    // The sum uses the base class's hints, as calling this override would recurse. If they add up
    // to twice clientWidth, each tab gets half its own width; rounding down keeps the total within
    // the window. The product is made in 64 bits so it cannot overflow.
    QSize tabSizeHint(int index) const override
    {
        QSize hint = QTabBar::tabSizeHint(index);
        qint64 total = 0;
        for (int i = 0; i < count(); ++i)
            total += QTabBar::tabSizeHint(i).width();
        if (total > clientWidth)
            hint.setWidth(static_cast<int>(qint64{hint.width()} * clientWidth / total));
        return hint;
    }
};

// setTabBar is protected in QTabWidget, so replacing the bar takes a subclass, and it has to
// happen before the first tab is added.
class PageControl : public QTabWidget {
public:
    explicit PageControl(QWidget* parent) : QTabWidget(parent) { setTabBar(new PageTabs(this)); }
};

QAction* named(QAction* action, const QString& name, const QKeySequence& shortcut = {})
{
    action->setObjectName(name);
    action->setShortcut(shortcut);
    return action;
}

} // namespace

MainWindow::MainWindow(Workspace& workspace, Dialogs& dialogs, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      workspace_(workspace), dialogs_(dialogs)
{
    setObjectName(QStringLiteral("fmMain"));
    setWindowTitle(text::appTitle);
    setWindowIcon(programIcon(48));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    setFont(font);

    // The order matters: the menus take the actions made before them, the find actions follow the
    // pages' current tab, and updateCommands at the end of the constructor touches controls from
    // several of these steps.
    createPages();
    createActions();
    createMenus();
    createStatusBar();
    createFindActions();
    createPictureActions();

    // It opens at its least size; more room goes to the lists, the pictures,
    // the report and the editor.
    const QSize atStart(clientWidth, menuBar()->sizeHint().height() + clientHeight);
    setMinimumSize(atStart);
    resize(atStart);
    if (QScreen* display = screen())
        move(display->availableGeometry().center() - rect().center());

    // Installed on the application to see the mouse enter and leave any widget. The filter reads
    // the status bar and both text pages, so those have to exist by now.
    qApp->installEventFilter(this);
    Create();
    aboutBox_ = new AboutBox(this);
    updateCommands();
}

// Ends the filtering before the members and child widgets the filter reads are torn down.
MainWindow::~MainWindow() { qApp->removeEventFilter(this); }

void MainWindow::createPages()
{
    pcPages = new PageControl(this);
    pcPages->setObjectName(QStringLiteral("pcPages"));
    pcPages->setStyleSheet(pageStyle);
    pcPages->setUsesScrollButtons(false);
    pcPages->setElideMode(Qt::ElideNone);
    pcPages->setMinimumSize(pagesAtStart);

    auto* launch = new LaunchPage;
    panels_ = launch->panels;
    for (SlotPanel* slotPanel : panels_)
        connect(slotPanel->lvContents->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this, list = slotPanel->lvContents] { ListViewSelectItem(list); });
    connect(panel(1).bChoose, &QPushButton::clicked, this, &MainWindow::bChoose1Click);
    connect(panel(2).bChoose, &QPushButton::clicked, this, &MainWindow::bChoose2Click);
    connect(panel(1).bClear, &QPushButton::clicked, this, &MainWindow::bClear1Click);
    connect(panel(2).bClear, &QPushButton::clicked, this, &MainWindow::bClear2Click);
    connect(panel(1).cbRoot, &QComboBox::activated, this, &MainWindow::cbRoot1Click);
    connect(panel(2).cbRoot, &QComboBox::activated, this, &MainWindow::cbRoot2Click);

    reportPage_ = new ReportPage;
    editorPage_ = new EditorPage;
    connect(editorPage_, &EditorPage::changed, this, &MainWindow::mmEditorChange);
    connect(reportPage_->reReport, &TextPane::copyRefused, this, &MainWindow::tellCopyRefused);
    connect(reportPage_->reReport, &ReportView::showInPictureRequested, this,
            [this](qint64 lineStart) { showInPicture(lineStart); });
    connect(editorPage_->mmEditor, &TextPane::copyRefused, this, &MainWindow::tellCopyRefused);
    // The menu's shortcuts win over the text boxes' own keys.
    reportPage_->reReport->installEventFilter(this);
    editorPage_->mmEditor->installEventFilter(this);

    auto* demo = new QWidget;
    demo->setObjectName(QStringLiteral("tsDemo"));
    auto* demoBox = new QScrollArea(demo);
    demoBox->setObjectName(QStringLiteral("sbDemo"));
    auto* demoPicture = new QLabel;
    demoPicture->setObjectName(QStringLiteral("imDemo"));
    demoPicture->setFixedSize(pictureSide, pictureSide);
    demoBox->setWidget(demoPicture);
    auto* demoLayout = new QVBoxLayout(demo);
    demoLayout->setContentsMargins(0, 0, 0, 0);
    demoLayout->addWidget(demoBox);

    pcPages->addTab(launch, text::tabLaunch);
    pcPages->addTab(reportPage_, text::tabReport);
    pcPages->addTab(editorPage_, text::tabEditor);
    pcPages->addTab(demo, text::tabDemo);
    setCentralWidget(pcPages);
}

void MainWindow::createActions()
{
    miOpLib = named(new QAction(text::menuOpenLibrary, this), QStringLiteral("miOpLib"));
    connect(miOpLib, &QAction::triggered, this, &MainWindow::miOpLibClick);
    miOpRep = named(new QAction(text::menuOpenReport, this), QStringLiteral("miOpRep"));
    connect(miOpRep, &QAction::triggered, this, &MainWindow::miOpRepClick);
    miOpDem = named(new QAction(text::menuOpenDemo, this), QStringLiteral("miOpDem"));
    miOpDem->setEnabled(false);

    miNew = named(new QAction(text::menuNew, this), QStringLiteral("miNew"), QKeySequence(Qt::CTRL | Qt::Key_N));
    miNew->setEnabled(false);
    connect(miNew, &QAction::triggered, this, &MainWindow::miNewClick);
    miSave = named(new QAction(text::menuSave, this), QStringLiteral("miSave"), QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(miSave, &QAction::triggered, this, &MainWindow::miSaveClick);
    miEdLib = named(new QAction(text::menuEdit, this), QStringLiteral("miEdLib"));
    connect(miEdLib, &QAction::triggered, this, &MainWindow::miEdLibClick);
    miExit = named(new QAction(text::menuExit, this), QStringLiteral("miExit"), QKeySequence(Qt::CTRL | Qt::Key_E));
    connect(miExit, &QAction::triggered, this, &MainWindow::miExitClick);

    miG1_G2 = named(new QAction(text::menuG1G2, this), QStringLiteral("miG1_G2"));
    connect(miG1_G2, &QAction::triggered, this, &MainWindow::miG1_G2Click);
    miG2_G1 = named(new QAction(text::menuG2G1, this), QStringLiteral("miG2_G1"));
    connect(miG2_G1, &QAction::triggered, this, &MainWindow::miG2_G1Click);
    miStop = named(new QAction(text::menuStop, this), QStringLiteral("miStop"), QKeySequence(Qt::Key_Escape));
    // Hiding an action also turns its shortcut off, so Esc is taken by Stop only while a run is
    // going.
    miStop->setVisible(false);
    connect(miStop, &QAction::triggered, this, &MainWindow::miStopClick);
    // Esc works wherever the focus is in the window.
    addAction(miStop);

    miAbout = named(new QAction(text::menuAbout, this), QStringLiteral("miAbout"), QKeySequence(Qt::CTRL | Qt::Key_A));
    connect(miAbout, &QAction::triggered, this, &MainWindow::miAboutClick);
}

void MainWindow::createMenus()
{
    auto* bar = menuBar();
    bar->setObjectName(QStringLiteral("mmMain"));

    // Submenus: their items open the submenu; their shortcuts start nothing.
    auto submenu = [](QMenu* menu, const QString& name, const QKeySequence& shortcut = {}) {
        menu->setObjectName(name);
        return named(menu->menuAction(), name, shortcut);
    };

    fileMenu_ = new QMenu(text::menuFile, bar);
    miFile = submenu(fileMenu_, QStringLiteral("miFile"), QKeySequence(Qt::CTRL | Qt::Key_F));
    openMenu_ = new QMenu(text::menuOpen, fileMenu_);
    miOpen = submenu(openMenu_, QStringLiteral("miOpen"), QKeySequence(Qt::CTRL | Qt::Key_O));
    openMenu_->addActions({miOpLib, miOpRep, miOpDem});
    fileMenu_->addAction(miOpen);
    fileMenu_->addActions({miNew, miSave, miEdLib});
    fileMenu_->addSeparator()->setObjectName(QStringLiteral("miBr1"));
    fileMenu_->addAction(miExit);

    toolsMenu_ = new QMenu(text::menuTools, bar);
    miTools = submenu(toolsMenu_, QStringLiteral("miTools"));
    compareMenu_ = new QMenu(text::menuRunCompare, toolsMenu_);
    miRunComp = submenu(compareMenu_, QStringLiteral("miRunComp"));
    compareMenu_->addActions({miG1_G2, miG2_G1});
    miRunComp->setEnabled(false);
    // updateCommands sets these two only when both slots hold trees, so their state until then has
    // to be given here.
    miG1_G2->setEnabled(false);
    miG2_G1->setEnabled(false);
    toolsMenu_->addActions({miRunComp, miStop});

    helpMenu_ = new QMenu(text::menuHelp, bar);
    miHelp = submenu(helpMenu_, QStringLiteral("miHelp"));
    helpMenu_->addAction(miAbout);

    bar->addActions({miFile, miTools, miHelp});
}

void MainWindow::createStatusBar()
{
    sbBar = statusBar();
    sbBar->setObjectName(QStringLiteral("sbBar"));
    sbBar->setSizeGripEnabled(false);
    sbBar->setFixedHeight(statusHeight);
    sbBar->showMessage(fromEngine(qm::text::readyAtStart));

    // Laid over the right part of the status bar, as a child the bar does
    // not manage.
    pbProgress = new QProgressBar(sbBar);
    pbProgress->setObjectName(QStringLiteral("pbProgress"));
    // 250 wide from x 400 would end a pixel past the window's right edge,
    // which would cut off the bar's border.
    pbProgress->setGeometry(progressLeft, 436 - (clientHeight - statusHeight), clientWidth - progressLeft, 16);
    sbBar->installEventFilter(this);
    pbProgress->setRange(0, 100);
    pbProgress->setValue(0);
    pbProgress->setTextVisible(false);
    pbProgress->setToolTip(text::progressHint);
    pbProgress->setStatusTip(text::progressHint);

    // During a run, how far it has come, beside the status text.
    lbRun = new QLabel(sbBar);
    lbRun->setObjectName(QStringLiteral("lbRun"));
    lbRun->setTextFormat(Qt::PlainText);
    lbRun->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lbRun->setAutoFillBackground(true);
    lbRun->hide();

    bStop = new QPushButton(text::stopButton, sbBar);
    bStop->setObjectName(QStringLiteral("bStop"));
    bStop->setGeometry(342, 1, 54, statusHeight - 2);
    bStop->setFocusPolicy(Qt::NoFocus);
    bStop->hide();
    connect(bStop, &QPushButton::clicked, this, &MainWindow::miStopClick);
}

void MainWindow::placeOnStatusBar()
{
    // Over the right part of the bar, where it stands at start-up.
    const int progressX = sbBar->width() - (clientWidth - progressLeft);
    pbProgress->move(progressX, pbProgress->y());
    bStop->move(progressX - 58, bStop->y());
    // The run's progress in the room the status text leaves while the run
    // searches, against Stop: it stays put while the statuses of the steps
    // around the search come and go (thousands a second on a big tree), and
    // covers the end of a longer one.
    const QFontMetrics metrics = lbRun->fontMetrics();
    const int searchX =
        8 + metrics.horizontalAdvance(fromEngine(qm::text::comparing)) + metrics.horizontalAdvance(u' ') * 2;
    const int room = std::max(0, bStop->x() - 6 - searchX);
    int width = room;
    if (runFigures_) {
        const QString shown = runLabelFitting(*runFigures_, metrics, room);
        lbRun->setText(shown);
        lbRun->setToolTip(runLabelForms(*runFigures_).constFirst());
        width = std::min(room, metrics.horizontalAdvance(shown) + 2);
    }
    lbRun->setGeometry(bStop->x() - 6 - width, 0, width, statusHeight);
}

void MainWindow::showRunProgress(const std::optional<RunFigures>& figures)
{
    runFigures_ = figures;
    lbRun->setVisible(figures.has_value());
    placeOnStatusBar();
}

void MainWindow::Create()
{
    // The pictures start as white surfaces of their full size.
    workspace_.pictureRect = {0, 0, pictureSide, pictureSide};
    for (int slot = 1; slot <= 2; ++slot) {
        panel(slot).sbTree->setRange({pictureSide, pictureSide});
        panel(slot).sbTree->blank();
    }
    initialiseWorkFolder(workspace_);
    pcPages->setCurrentIndex(1);
}

void MainWindow::Closing() { releaseWorkspace(workspace_); }

void MainWindow::closeEvent(QCloseEvent* event)
{
    event->ignore();
    // Once the user has said to leave, the window closes as soon as the work
    // beside it has ended.
    if (leaving_) {
        if (run_ || busy_)
            return;
        Closing();
        event->accept();
        return;
    }
    // Work other than a run (a load, a save) is short and cannot be
    // stopped: the question comes once it has ended. Closed again while the
    // question is up or its save runs, the window waits for that answer.
    if (askingToLeave_)
        return;
    if (busy_ && !run_) {
        closeRequested_ = true;
        return;
    }
    // The edits are asked about first, with the run going on: Cancel leaves
    // everything as it was.
    askingToLeave_ = true;
    const bool leave = editorMayBeLeft();
    askingToLeave_ = false;
    closeRequested_ = false;
    if (!leave)
        return;
    // The run uses the graphs that closing releases: it is stopped (its
    // section closed as Stop closes it), and the window closes once it has
    // ended.
    if (run_ || busy_) {
        leaving_ = true;
        closeRequested_ = true;
        if (run_)
            run_->stop();
        return;
    }
    Closing();
    event->accept();
}

void MainWindow::showHint(const QString& hint)
{
    // Moving between controls with the same hint, often none, leaves the bar alone, so a status
    // text written by setStatus stays readable. A change to an empty hint does clear it.
    if (hint == hint_)
        return;
    hint_ = hint;
    sbBar->showMessage(hint);
}

bool MainWindow::event(QEvent* event)
{
    // Menu items and controls with a hint send these; they follow the same
    // rule as the controls without one.
    if (event->type() == QEvent::StatusTip) {
        showHint(static_cast<QStatusTipEvent*>(event)->tip());
        // Handled here in full: QMainWindow would otherwise show the tip itself and bypass the
        // comparison with hint_.
        return true;
    }
    return QMainWindow::event(event);
}

// Watches three things: the status bar's size, the mouse crossing widgets for the hints, and keys
// the text boxes would claim. Apart from a claimed shortcut, events go on to their widget.
bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Resize:
        if (watched == sbBar)
            placeOnStatusBar();
        break;
    case QEvent::Enter:
    case QEvent::Leave: {
        // Leaving a control returns to the control around it.
        auto* widget = qobject_cast<QWidget*>(watched);
        // Widgets of other windows, such as dialogs, do not change this window's hint. Leaving one
        // that has no parent gives an empty hint.
        if (widget && widget->window() == this) {
            QWidget* under = event->type() == QEvent::Enter ? widget : widget->parentWidget();
            showHint(under ? under->statusTip() : QString());
        }
        break;
    }
    case QEvent::ShortcutOverride:
        if (watched == reportPage_->reReport || watched == editorPage_->mmEditor) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const QKeySequence pressed(key->keyCombination());
            for (const QAction* action : {miFile, miOpen, miNew, miSave, miExit, miAbout})
                if (action->shortcut() == pressed) {
                    // A text box accepts this event to keep a key for itself. Ignoring it and
                    // hiding it from the box lets the key go on as a shortcut, so Ctrl+A opens the
                    // About box instead of selecting all the text.
                    event->ignore();
                    return true;
                }
        }
        break;
    default: break;
    }
    return QMainWindow::eventFilter(watched, event);
}

MessageAnswer MainWindow::showMessage(std::string_view text, std::string_view caption, MessageButtons buttons,
                                      MessageIcon icon)
{
    return dialogs_.message(this, fromEngine(text), fromEngine(caption), buttons, icon);
}

void MainWindow::setStatus(std::string_view text)
{
    sbBar->showMessage(fromEngine(text));
    // Painted at once, because the work that reports this may not return to the event loop for a
    // while. hint_ is left as it is, so the text stays until the hint changes.
    sbBar->repaint();
}

void MainWindow::setProgressMaximum(int maximum)
{
    // A range of 0 .. 0 would make the bar a busy indicator.
    pbProgress->setMaximum(std::max(maximum, 1));
    repaintProgress();
}

void MainWindow::setProgressPosition(int position)
{
    // QProgressBar ignores a value outside its range, so without the clamp an overshoot would
    // leave the bar at its old place.
    pbProgress->setValue(std::clamp(position, 0, pbProgress->maximum()));
    repaintProgress();
}

void MainWindow::stepProgress(int steps)
{
    // Added in 64 bits, so a large step near the top of the int range is clamped and does not wrap
    // round.
    const qint64 next = qint64{pbProgress->value()} + steps;
    pbProgress->setValue(static_cast<int>(std::clamp<qint64>(next, 0, pbProgress->maximum())));
    repaintProgress();
}

void MainWindow::repaintProgress()
{
    // Only when the filled part changes by a pixel: a load steps once per item.
    const int filled = static_cast<int>(qint64{pbProgress->value()} * pbProgress->width() / pbProgress->maximum());
    if (filled != paintedProgress_) {
        paintedProgress_ = filled;
        pbProgress->repaint();
    }
}

// Only sets a flag, as the caller may be deep within a command; command() acts on it after the
// work has unwound.
void MainWindow::requestTermination() { terminationRequested_ = true; }

// The common frame for the window's commands. Work may return early or throw and the controls are
// still refreshed, so handlers need only change the state that updateCommands reads.
void MainWindow::command(const std::function<void()>& work)
{
    try {
        // Exceptions that guardMemory lets through end in an error box, because they must not
        // travel through Qt's event loop.
        guardMemory(*this, work);
    } catch (const std::exception& error) {
        showMessage(error.what(), text::appTitle.toStdString(), MessageButtons::Ok, MessageIcon::Error);
    }
    updateCommands();
    if (terminationRequested_) {
        close();
        QCoreApplication::quit();
    } else if (closeRequested_) {
        // Cleared before close(), because closeEvent sets it again if the window is still busy;
        // clearing it afterwards would lose that new request.
        closeRequested_ = false;
        close();
    }
}

void MainWindow::updateCommands()
{
    // During a run only Stop is offered: every other command could read or
    // change the graphs the run is using.
    const bool idle = run_ == nullptr;
    miStop->setVisible(!idle);
    bStop->setVisible(!idle);
    for (QAction* action : {miOpRep, miEdLib, miExit, miAbout})
        action->setEnabled(idle);
    editorPage_->mmEditor->setReadOnly(!idle);

    miOpLib->setEnabled(idle && !(workspace_.loaded(1) && workspace_.loaded(2)));
    for (int slot = 1; slot <= 2; ++slot) {
        panel(slot).lvContents->setEnabled(idle);
        panel(slot).bClear->setEnabled(idle && workspace_.loaded(slot));
        panel(slot).bChoose->setEnabled(idle && chooseEnabled_[static_cast<std::size_t>(slot - 1)]);
        panel(slot).cbRoot->setEnabled(idle && workspace_.state(slot) == GraphState::Accepted);
        const auto at = static_cast<std::size_t>(slot - 1);
        const bool shown = workspace_.state(slot) == GraphState::Accepted;
        miSavePicture_[at]->setEnabled(idle && shown);
        miTidyLayout_[at]->setEnabled(idle && shown);
        miTidyLayout_[at]->setChecked(layouts_[at] == picture::PictureLayout::Tidy);
        for (QAction* zoom : {miZoomIn_[at], miZoomOut_[at], miActualSize_[at]})
            zoom->setEnabled(shown);
    }
    miSave->setEnabled(idle && saveEnabled_);
    if (!idle) {
        for (QAction* action : {miRunComp, miG1_G2, miG2_G1})
            action->setEnabled(false);
        return;
    }
    const bool both = bothAccepted(workspace_);
    miRunComp->setEnabled(both);
    // Out of reach while Run Compare is disabled, the two items keep their
    // last state until both slots hold trees again.
    if (both) {
        const i32 size1 = workspace_.graph(1).vertexCount;
        const i32 size2 = workspace_.graph(2).vertexCount;
        miG1_G2->setEnabled(size1 <= size2);
        miG2_G1->setEnabled(size1 >= size2);
    }
}

std::optional<QString> MainWindow::askFile(const QString& filter, const std::string& folder, const QString& extension)
{
    // Made for each use: a dialog kept between uses would go on watching its
    // folder, and a report written there would wake it for every line.
    QFileDialog odOpen(this, text::openDialogTitle);
    odOpen.setObjectName(QStringLiteral("odOpen"));
    odOpen.setFileMode(QFileDialog::ExistingFile);
    odOpen.setAcceptMode(QFileDialog::AcceptOpen);
    odOpen.setNameFilter(filter);
    // The folder arrives as bytes in the file system's encoding, the reverse of the encodeName
    // that the open command applies to the chosen file.
    odOpen.setDirectory(QFile::decodeName(QByteArray::fromStdString(folder)));
    odOpen.setDefaultSuffix(extension);
    return dialogs_.openFile(odOpen);
}

// For texts that are already QStrings; showMessage is the way for the engine's UTF-8 ones.
void MainWindow::showFileError(const QString& message)
{
    dialogs_.message(this, message, text::appTitle, MessageButtons::Ok, MessageIcon::Error);
}

void MainWindow::miAboutClick()
{
    // The box is made once in the constructor and shown again each time.
    command([this] { dialogs_.showModal(*aboutBox_); });
}

} // namespace qm::ui
