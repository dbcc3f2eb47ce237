/*
 * Builds one slot's group box at fixed pixel positions and fills its labels, lists and picture on
 * request. Both slots share the code and differ in a few captions and offsets; object names end in
 * the slot number. Entries and roots reach the lists through models the panel owns. clearLibrary
 * undoes the library's part and resetGraph the chosen tree's, each without the other. The buttons
 * and the root list start disabled, and enabling them is left to the panel's user.
 */
#include "slot_panel.h"

#include "analysis/shape.h"
#include "focus_button.h"
#include "labels.h"
#include "window_texts.h"

#include <QHeaderView>

namespace qm::ui {

namespace {
// The left edge of both the chosen label and the picture. The library label's width follows from
// it: 310 - 40 - 6 = 264, so that label ends at x 304.
constexpr int chosenX = 310;
constexpr QSize groupAtStart{633, 195};
constexpr QRect listAtStart{8, 45, 220, 140};
constexpr int pictureHeight = 140;
} // namespace

SlotPanel::SlotPanel(int slot, QWidget* parent)
    : QGroupBox(slot == 1 ? text::group1 : text::group2, parent), slot_(slot), pictureWidth_(slot == 1 ? 318 : 315),
      entries_(new LibraryListModel(this)), roots_(new RootListModel(this))
{
    const QString k = QString::number(slot);
    setObjectName(QStringLiteral("gbGroup") + k);
    // Qt holds back the resize event of a hidden widget until it is shown, so the children that
    // resizeEvent lays out exist by then. The second box starts at y 202, 7 pixels below the end
    // of the first.
    setGeometry(QRect(QPoint(4, slot == 1 ? 0 : 202), groupAtStart));

    makeLabel(this, QStringLiteral("lbPath") + k, text::pathLabel, 8, 15);
    // A long path stops short of the chosen label, elided.
    lbLib = makeLabel(this, QStringLiteral("lbLib") + k, slot == 1 ? text::noLibrary : text::noLibraryAtStart2, 40, 15,
                      chosenX - 40 - 6);
    lbNumber = makeLabel(this, QStringLiteral("lbNumber") + k, text::numberLabel, 8, 30);
    lbChosen = makeLabel(this, QStringLiteral("lbChosen") + k, text::chosenLabel, chosenX, slot == 1 ? 10 : 15);
    lbSize = makeLabel(this, QStringLiteral("lbSize") + k, text::sizeLabel, 310, 30);
    lbTrType = makeLabel(this, QStringLiteral("lbTrType") + k, text::typeLabel, 480, 30);

    lvContents = new ContentsView(this);
    lvContents->setObjectName(QStringLiteral("lvContents") + k);
    lvContents->setGeometry(listAtStart);
    lvContents->setModel(entries_);
    lvContents->setRootIsDecorated(false);
    lvContents->setItemsExpandable(false);
    // Spares the view measuring each row, which tells in a long library; it holds only while all
    // rows are equally high.
    lvContents->setUniformRowHeights(true);
    lvContents->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvContents->setSelectionMode(QAbstractItemView::SingleSelection);
    lvContents->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvContents->setExpandsOnDoubleClick(false);
    lvContents->header()->setSectionResizeMode(QHeaderView::Fixed);
    lvContents->header()->setSectionsClickable(false);
    lvContents->header()->setSectionsMovable(false);
    lvContents->header()->setStretchLastSection(false);
    // The two columns, 150 + 70, fill the list's width of 220.
    lvContents->setColumnWidth(0, 150);
    lvContents->setColumnWidth(1, 70);
    QPalette white = lvContents->palette();
    white.setColor(QPalette::Base, Qt::white);
    lvContents->setPalette(white);

    bClear = new FocusButton(text::clearButton, this);
    bClear->setObjectName(QStringLiteral("bClear") + k);
    bClear->setGeometry(232, 48, 75, 25);
    bClear->setEnabled(false);
    bChoose = new FocusButton(text::chooseButton, this);
    bChoose->setObjectName(QStringLiteral("bChoose") + k);
    bChoose->setGeometry(232, 80, 75, 25);
    bChoose->setEnabled(false);

    cbRoot = makeRootList(this, roots_);
    cbRoot->setObjectName(QStringLiteral("cbRoot") + k);
    cbRoot->setGeometry(232, slot == 1 ? 112 : 110, 75, cbRoot->sizeHint().height());
    cbRoot->setEnabled(false);

    sbTree = new TreeBox(this);
    sbTree->setObjectName(QStringLiteral("sbTree") + k);
    sbTree->setGeometry(chosenX, listAtStart.top(), pictureWidth_, pictureHeight);
    sbTree->viewport()->setObjectName(QStringLiteral("imView") + k);
}

void SlotPanel::resizeEvent(QResizeEvent* event)
{
    QGroupBox::resizeEvent(event);
    // Growth is measured from the start size, not from the last event, so repeated resizing cannot
    // drift. A box of 733 x 245 has 100 x 50 to spare: the list becomes 190 high and slot 1's
    // picture 418 x 190. A box smaller than at the start keeps the start layout.
    const QSize extra = (size() - groupAtStart).expandedTo({0, 0});
    lvContents->setGeometry(listAtStart.adjusted(0, 0, 0, extra.height()));
    sbTree->setGeometry(chosenX, listAtStart.top(), pictureWidth_ + extra.width(), pictureHeight + extra.height());
}

int SlotPanel::selectedRow() const
{
    const auto selected = lvContents->selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.constFirst().row();
}

void SlotPanel::showLibrary(const QString& path) { setCaption(lbLib, path); }

void SlotPanel::showEntries(const GraphLibrary& library)
{
    rewriteLabel(lbNumber, text::numberPrefix, QString::number(library.count));
    entries_->setLibrary(&library);
}

void SlotPanel::clearLibrary()
{
    entries_->setLibrary(nullptr);
    setCaption(lbLib, text::noLibrary);
    setCaption(lbNumber, text::numberLabel);
}

void SlotPanel::showTree(const Graph& graph, const LibraryEntry& entry)
{
    // A negative size counts as no entries. The count comes first because resetting the model
    // invalidates the list's current index; the first root is chosen afterwards, or none (-1) in
    // an empty list.
    roots_->setCount(std::max(entry.size, 0));
    cbRoot->setCurrentIndex(entry.size > 0 ? 0 : -1);
    rewriteLabel(lbSize, text::sizePrefix, QString::number(graph.vertexCount));
    rewriteLabel(lbChosen, text::chosenPrefix, QString::fromLocal8Bit(entry.name));
    // The caption now shown is passed in along with the shape, so the result can depend on what
    // the label said before.
    setCaption(lbTrType, QString::fromStdString(shapeLabelText(lbTrType->text().toStdString(), graph.shape)));
}

void SlotPanel::resetGraph()
{
    setCaption(lbSize, text::sizeLabel);
    setCaption(lbChosen, text::chosenLabel);
    setCaption(lbTrType, text::typeLabel);
    sbTree->blank();
}

} // namespace qm::ui
