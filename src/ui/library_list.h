#pragma once
#include "core/library.h"

#include <QAbstractTableModel>
#include <QTreeView>

namespace qm::ui {

// The rows of a slot's contents list, "Name" and "Size": one per entry up to
// the library's count, those past the entries read with an empty name and
// size 0. Rows reach the view in batches as it scrolls down (fetchMore), so a
// count of two billion costs nothing until someone scrolls that far.
//
// It reads the library it was given until it is given another one (or none);
// the slot's commands do that whenever they replace or release the library.
class LibraryListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setLibrary(const GraphLibrary* library);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    int count() const { return library_ ? library_->count : 0; }

    const GraphLibrary* library_ = nullptr;
    int shown_ = 0;
};

// A slot's contents list (lvContents): a list view that marks itself while
// it holds the keyboard focus.
class ContentsView : public QTreeView {
    Q_OBJECT
public:
    using QTreeView::QTreeView;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

} // namespace qm::ui
