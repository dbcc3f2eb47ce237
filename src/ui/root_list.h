#pragma once
#include <QAbstractListModel>

class QComboBox;
class QWidget;

namespace qm::ui {

// The root list's entries "1" .. "n", made on demand so that a tree of a
// million vertices costs no million items. Finding an entry by the start of
// its text (typing a vertex number) is worked out from the digits, not by
// reading the entries one by one.
class RootListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    void setCount(int count);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QModelIndexList match(const QModelIndex& start, int role, const QVariant& value, int hits = 1,
                          Qt::MatchFlags flags = Qt::MatchFlags(Qt::MatchStartsWith | Qt::MatchWrap)) const override;

private:
    int count_ = 0;
};

// The first vertex number in [from, to] whose decimal digits start with
// `prefix` (a number without leading zeros), or 0 when there is none.
qint64 firstNumberWithPrefix(qint64 prefix, qint64 from, qint64 to);

// A drop-down list (no typing into it) over `model`, whose popup shows a few
// rows at a time and costs the same for any number of entries.
QComboBox* makeRootList(QWidget* parent, RootListModel* model);

} // namespace qm::ui
