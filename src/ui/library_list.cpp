/*
 * Shows a library as a flat table of names and sizes that grows while the view scrolls. setLibrary
 * starts with the entries read plus one batch of empty rows; after that the view asks canFetchMore
 * and calls fetchMore until the library's count is reached. shown_ is the number of rows the view
 * knows of, so it changes only between the begin and end calls that announce it.
 */
#include "library_list.h"

#include "focus_button.h"
#include "window_texts.h"

#include <QPainter>

#include <algorithm>

namespace qm::ui {

namespace {
// Empty rows handed to the view at a time.
constexpr int emptyRowBatch = 256;
} // namespace

void LibraryListModel::setLibrary(const GraphLibrary* library)
{
    beginResetModel();
    library_ = library;
    const auto read = library ? static_cast<qint64>(library->entries.size()) : 0;
    // With a count of 1000 and 100 entries read, 356 rows show at first; a count of 50 caps them
    // at 50. The sum is made in 64 bits, so it cannot overflow before the cap.
    shown_ = static_cast<int>(std::min<qint64>(count(), read + emptyRowBatch));
    endResetModel();
}

// A valid parent is a row, and rows have no children.
int LibraryListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shown_; }

int LibraryListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant LibraryListModel::data(const QModelIndex& index, int role) const
{
    if (!library_ || !index.isValid() || index.row() >= shown_ || role != Qt::DisplayRole)
        return {};
    const auto row = static_cast<std::size_t>(index.row());
    // Rows past the entries read are legitimate here, so the vector is indexed only after this
    // test.
    const bool read = row < library_->entries.size();
    if (index.column() == 0)
        return read ? QString::fromLocal8Bit(library_->entries[row].name) : QString();
    return QString::number(read ? library_->entries[row].size : 0);
}

QVariant LibraryListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == 0 ? text::nameColumn : text::sizeColumn;
}

Qt::ItemFlags LibraryListModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}

bool LibraryListModel::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && shown_ < count(); }

void LibraryListModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    // The last batch is cut to what remains: from 868 of 1000 rows, 132 are added. beginInsertRows
    // takes the last row inclusively, hence the -1.
    const int more = static_cast<int>(std::min<qint64>(emptyRowBatch, qint64{count()} - shown_));
    beginInsertRows({}, shown_, shown_ + more - 1);
    shown_ += more;
    endInsertRows();
}

void ContentsView::paintEvent(QPaintEvent* event)
{
    QTreeView::paintEvent(event);
    if (hasFocus()) {
        // An item view paints its contents on the viewport, so the painter is opened there and not
        // on the view itself.
        QPainter painter(viewport());
        paintFocusMark(painter, viewport()->rect().adjusted(1, 1, -1, -1), palette());
    }
}

// The mark spans the whole list: all of it is painted again.
void ContentsView::focusInEvent(QFocusEvent* event)
{
    QTreeView::focusInEvent(event);
    viewport()->update();
}

void ContentsView::focusOutEvent(QFocusEvent* event)
{
    QTreeView::focusOutEvent(event);
    viewport()->update();
}

} // namespace qm::ui
