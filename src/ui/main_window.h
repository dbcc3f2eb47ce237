#pragma once
#include "core/user_interface.h"
#include "core/workspace.h"
#include "dialogs.h"
#include "picture/picture_settings.h"
#include "run_interface.h"
#include "run_label.h"

#include <QMainWindow>

#include <array>
#include <functional>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTreeView;

namespace qm {
struct ComparisonOutcome;
class ReportWriter;
} // namespace qm

namespace qm::ui {

class AboutBox;
class EditorPage;
class ReportPage;
class SlotPanel;

// fmMain: the menu, the four pages, the status text and the progress bar,
// over the program's one Workspace. It is the engine's UserInterface.
//
// Handlers carry the names of the components and events they serve. Each
// command runs to its end before the next command is taken; engine calls run
// under guardMemory, and after a command that ran out of memory the window
// closes, which ends the application. A comparison runs on a thread of its
// own while the window goes on repainting; until it ends, Stop (Esc) is the
// only command available. Closing the window asks about unsaved edits first
// and then stops the run, closing once it has ended.
class MainWindow : public QMainWindow, public UserInterface {
    Q_OBJECT
public:
    MainWindow(Workspace& workspace, Dialogs& dialogs, QWidget* parent = nullptr);
    ~MainWindow() override;

    MessageAnswer showMessage(std::string_view text, std::string_view caption, MessageButtons buttons,
                              MessageIcon icon) override;
    void setStatus(std::string_view text) override;
    void setProgressMaximum(int maximum) override;
    void setProgressPosition(int position) override;
    void stepProgress(int steps = 1) override;
    void requestTermination() override;

public slots:
    void miOpLibClick();
    void ListViewSelectItem(QTreeView* list);
    void lvContents1Click();
    void lvContents2Click();
    void bChoose1Click();
    void bChoose2Click();
    void cbRoot1Click(int index);
    void cbRoot2Click(int index);
    void bClear1Click();
    void bClear2Click();
    void UnLoadGraph1Interface();
    void UnLoadGraph2Interface();

    void miG1_G2Click();
    void miG2_G1Click();
    void miOpRepClick();
    void miStopClick();

    void miEdLibClick();
    void mmEditorChange();
    void miSaveClick();
    void miNewClick();
    void miExitClick();
    void miAboutClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createPages();
    void createActions();
    void createMenus();
    void createStatusBar();
    void createFindActions();
    void createPictureActions();
    void Create();
    void Closing();

    // The enabled state of every command, from the slots and the flags below.
    void updateCommands();
    // Runs one command: engine failures are shown, then the commands are
    // brought up to date and a requested termination is carried out.
    void command(const std::function<void()>& work);

    // Runs `work` (engine calls, no widgets) on a thread of its own, telling
    // the user through an interface that the window shows at its own pace.
    // The window stays drawn; mouse and keys wait until the work has ended,
    // as they would for a command that ran on the window's thread.
    void beside(const std::function<void(UserInterface&)>& work);

    void choose(int slot);
    void changeRoot(int slot, int index);
    void clear(int slot);
    void unloadGraphInterface(int slot);
    void compare(int patternSlot);
    // compare()'s run, beside the window, on every core, into `report`;
    // nothing when memory ran out (said already).
    std::optional<ComparisonOutcome> runBesideWindow(int patternSlot, ReportWriter& report);
    // "Save Picture..." of the slot's picture: the whole tree it shows, as
    // SVG, PNG, PDF or TikZ in the style of its own dialog, written beside
    // the window.
    void savePicture(int slot);
    // "Tidy Layout" checked or not: the slot's picture laid out again, and
    // its later trees laid out so.
    void setLayout(int slot, bool tidy);
    // The marks of an embedding go from both pictures.
    void forgetImages();
    // "Show in Picture" of a substitution line of the Report tab.
    void showInPicture(qint64 offset);
    // The file the picture of `slot` is to be saved in, asked for in a save
    // dialog; nothing when cancelled.
    std::optional<QString> askPictureFile(int slot);
    // Shows the report at reportPath, from the line that holds byte `offset`.
    void showReport(qint64 offset = 0);
    // What the running work last set, in the status bar and progress bar.
    void showRunState(RunInterface& run);
    void showStatusOf(RunInterface& run);
    void showProgress(const RunInterface::Progress& progress);

    // Writes the editor's text to editorPath; false (the error shown) when it
    // could not be written.
    bool saveEditor();
    // True when the editor's text may be replaced or dropped: it holds no
    // unsaved edits, or the user has saved or discarded them.
    bool editorMayBeLeft();

    // The file-open dialog odOpen, prepared for one command and shown; the
    // chosen file, or nothing when cancelled.
    std::optional<QString> askFile(const QString& filter, const std::string& folder, const QString& extension);
    void showFileError(const QString& message);
    // A selection of `bytes` was too big to copy.
    void tellCopyRefused(qint64 bytes);
    void repaintProgress();
    // The progress bar and Stop at the status bar's right end, the run's
    // progress beside the status text.
    void placeOnStatusBar();
    // Beside the status text, in fewer words where room is short; nothing
    // (hidden) between runs.
    void showRunProgress(const std::optional<RunFigures>& figures);
    // The status text follows the hint under the mouse whenever that hint
    // changes, to an empty one too.
    void showHint(const QString& hint);
    SlotPanel& panel(int slot) { return *panels_[static_cast<std::size_t>(slot - 1)]; }

    Workspace& workspace_;
    Dialogs& dialogs_;

    QTabWidget* pcPages = nullptr;
    std::array<SlotPanel*, 2> panels_{};
    ReportPage* reportPage_ = nullptr;
    EditorPage* editorPage_ = nullptr;
    QStatusBar* sbBar = nullptr;
    QProgressBar* pbProgress = nullptr;
    QPushButton* bStop = nullptr;
    QLabel* lbRun = nullptr;
    AboutBox* aboutBox_ = nullptr;

    QAction* miFile = nullptr;
    QAction* miOpen = nullptr;
    QAction* miOpLib = nullptr;
    QAction* miOpRep = nullptr;
    QAction* miOpDem = nullptr;
    QAction* miNew = nullptr;
    QAction* miSave = nullptr;
    QAction* miEdLib = nullptr;
    QAction* miExit = nullptr;
    QAction* miTools = nullptr;
    QAction* miRunComp = nullptr;
    QAction* miG1_G2 = nullptr;
    QAction* miG2_G1 = nullptr;
    QAction* miStop = nullptr;
    QAction* miHelp = nullptr;
    QAction* miAbout = nullptr;
    QAction* miFind = nullptr;
    QAction* miFindNext = nullptr;
    QAction* miFindPrevious = nullptr;
    std::array<QAction*, 2> miSavePicture_{};
    std::array<QAction*, 2> miTidyLayout_{};
    std::array<QAction*, 2> miZoomIn_{};
    std::array<QAction*, 2> miZoomOut_{};
    std::array<QAction*, 2> miActualSize_{};
    std::array<picture::PictureLayout, 2> layouts_{picture::PictureLayout::Level, picture::PictureLayout::Level};
    // Save Picture's dialog starts from what it was last given: at first
    // the window's own look.
    picture::PictureSettings pictureSettings_{.look = picture::PictureLook::Window};
    bool standalone_ = false;
    QMenu* fileMenu_ = nullptr;
    QMenu* openMenu_ = nullptr;
    QMenu* toolsMenu_ = nullptr;
    QMenu* compareMenu_ = nullptr;
    QMenu* helpMenu_ = nullptr;

    // Commands whose state follows events rather than the slots.
    std::array<bool, 2> chooseEnabled_{};
    bool saveEnabled_ = false;

    QString hint_;
    std::optional<RunFigures> runFigures_;
    // The interface of the comparison running now; null between runs.
    RunInterface* run_ = nullptr;
    // Work runs beside the window (beside(), or a run).
    bool busy_ = false;
    // The window was closed during a run or other work: it closes once that
    // has ended.
    bool closeRequested_ = false;
    // The save question of a close is up (or its save runs).
    bool askingToLeave_ = false;
    // The user has answered it to leave: the window closes without asking
    // again once the work beside it has ended.
    bool leaving_ = false;
    bool terminationRequested_ = false;
    int paintedProgress_ = -1;
};

} // namespace qm::ui
