// The Tree Launcher's commands: open a library into a slot, select, choose,
// re-root and clear.
#include "commands/slots.h"
#include "data_folder.h"
#include "main_window.h"
#include "slot_panel.h"
#include "tree_picture.h"
#include "window_texts.h"

#include <QFile>
#include <QTabWidget>

namespace qm::ui {

void MainWindow::miOpLibClick()
{
    command([this] {
        const auto file = askFile(text::libraryFilter + QStringLiteral(";;") + text::otherLibraryFilters,
                                  libraryDialogFolder(workspace_.workFolder), text::libraryExtension);
        if (!file)
            return;
        pcPages->setCurrentIndex(0);
        const int slot = !workspace_.loaded(1) ? 1 : !workspace_.loaded(2) ? 2 : 0;
        if (slot == 0)
            return;
        chooseEnabled_[static_cast<std::size_t>(slot - 1)] = true;
        panel(slot).showLibrary(*file);
        const std::string path = QFile::encodeName(*file).toStdString();
        beside([&](UserInterface& ui) { openLibrary(workspace_, path, ui); });
        panel(slot).showEntries(workspace_.library(slot));
    });
}

void MainWindow::ListViewSelectItem(QTreeView* list)
{
    if (list == panel(1).lvContents)
        lvContents1Click();
    else if (list == panel(2).lvContents)
        lvContents2Click();
}

void MainWindow::lvContents1Click()
{
    chooseEnabled_[0] = true;
    updateCommands();
}

void MainWindow::lvContents2Click()
{
    chooseEnabled_[1] = true;
    updateCommands();
}

void MainWindow::bChoose1Click() { choose(1); }
void MainWindow::bChoose2Click() { choose(2); }
void MainWindow::cbRoot1Click(int index) { changeRoot(1, index); }
void MainWindow::cbRoot2Click(int index) { changeRoot(2, index); }
void MainWindow::bClear1Click() { clear(1); }
void MainWindow::bClear2Click() { clear(2); }
void MainWindow::UnLoadGraph1Interface() { unloadGraphInterface(1); }
void MainWindow::UnLoadGraph2Interface() { unloadGraphInterface(2); }

void MainWindow::choose(int slot)
{
    command([this, slot] {
        SlotPanel& view = panel(slot);
        const int row = view.selectedRow();
        if (row < 0) {
            chooseEnabled_[static_cast<std::size_t>(slot - 1)] = false;
            return;
        }
        ChooseOutcome outcome = ChooseOutcome::NotATree;
        TreeDrawing drawing;
        beside([&](UserInterface& ui) {
            outcome = chooseGraph(workspace_, slot, row + 1, ui);
            if (outcome == ChooseOutcome::Accepted)
                drawing = prepareDrawing(workspace_.graph(slot), layouts_[static_cast<std::size_t>(slot - 1)]);
        });
        forgetImages();
        if (outcome != ChooseOutcome::Accepted) {
            // The box comes last, over a display already reset.
            unloadGraphInterface(slot);
            updateCommands();
            showChooseWarning(outcome, *this);
            return;
        }
        // Only an entry that was read can hold a tree: the rows past it load
        // as graphs of 0 vertices.
        Graph& graph = workspace_.graph(slot);
        view.showTree(graph, workspace_.library(slot).entries[static_cast<std::size_t>(row)]);
        showDrawing(std::move(drawing), *view.sbTree);
    });
}

void MainWindow::changeRoot(int slot, int index)
{
    command([this, slot, index] {
        if (workspace_.state(slot) != GraphState::Accepted || index < 0)
            return;
        TreeDrawing drawing;
        beside([&](UserInterface& ui) {
            rerootGraph(workspace_, slot, index + 1, ui);
            drawing = prepareDrawing(workspace_.graph(slot), layouts_[static_cast<std::size_t>(slot - 1)]);
        });
        forgetImages();
        showDrawing(std::move(drawing), *panel(slot).sbTree);
    });
}

void MainWindow::clear(int slot)
{
    command([this, slot] {
        panel(slot).clearLibrary();
        unloadGraphInterface(slot);
        forgetImages();
        clearSlot(workspace_, slot);
        chooseEnabled_[static_cast<std::size_t>(slot - 1)] = false;
    });
}

// Resets the graph half of the display only; the caller sees to the graph
// and its state (which disables the root list and Run Compare).
void MainWindow::unloadGraphInterface(int slot) { panel(slot).resetGraph(); }

} // namespace qm::ui
