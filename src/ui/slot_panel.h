#pragma once
#include "core/library.h"
#include "core/workspace.h"
#include "library_list.h"
#include "root_list.h"
#include "tree_picture.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>

namespace qm::ui {

// The components of one library slot of the Tree Launcher page (the group
// box "Library1" or "Library2"); what they show, not when.
class SlotPanel : public QGroupBox {
    Q_OBJECT
public:
    SlotPanel(int slot, QWidget* parent);

    int slot() const { return slot_; }

    QLabel* lbLib;
    QLabel* lbNumber;
    QLabel* lbChosen;
    QLabel* lbSize;
    QLabel* lbTrType;
    QTreeView* lvContents;
    QPushButton* bClear;
    QPushButton* bChoose;
    QComboBox* cbRoot;
    TreeBox* sbTree;

    // Row of the selected entry (0-based), or -1.
    int selectedRow() const;

    // The path, the count and one row per entry of a freshly read library
    // (the list reads `library` until the next showEntries or clearLibrary).
    void showLibrary(const QString& path);
    void showEntries(const GraphLibrary& library);
    // Back to an empty list, "None..." and "Number of graphs: 0".
    void clearLibrary();
    // The size, chosen and type labels and the root list of an accepted tree.
    void showTree(const Graph& graph, const LibraryEntry& entry);
    // Size, chosen and type back to their start captions, the picture white.
    void resetGraph();

protected:
    // Room beyond the start-up size goes to the list and the picture.
    void resizeEvent(QResizeEvent* event) override;

private:
    int slot_;
    int pictureWidth_;
    LibraryListModel* entries_;
    RootListModel* roots_;
};

} // namespace qm::ui
