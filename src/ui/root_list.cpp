#include "root_list.h"

#include <QComboBox>
#include <QHeaderView>
#include <QTableView>

namespace qm::ui {

namespace {
constexpr int rowsInPopup = 16;
} // namespace

void RootListModel::setCount(int count)
{
    beginResetModel();
    count_ = count;
    endResetModel();
}

int RootListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count_; }

QVariant RootListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= count_ || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return QString::number(index.row() + 1);
}

qint64 firstNumberWithPrefix(qint64 prefix, qint64 from, qint64 to)
{
    // The numbers that start with p are p, then p0 .. p9, then p00 .. p99, ...:
    // one range of consecutive numbers per length.
    for (qint64 low = prefix, high = prefix; low <= to; low *= 10, high = high * 10 + 9) {
        if (high >= from)
            return std::max(low, from);
        if (low > to / 10)
            break;
    }
    return 0;
}

QModelIndexList RootListModel::match(const QModelIndex& start, int role, const QVariant& value, int hits,
                                     Qt::MatchFlags flags) const
{
    const Qt::MatchFlags how = flags & Qt::MatchTypeMask;
    const bool byStart = how == Qt::MatchStartsWith;
    const bool exact = how == Qt::MatchExactly || how == Qt::MatchFixedString;
    const QString text = value.toString();
    bool number = false;
    const qint64 wanted = text.toLongLong(&number);
    // Every entry starts with nothing: the first ones found are the next ones.
    if ((role != Qt::DisplayRole && role != Qt::EditRole) || !(byStart || exact) || start.parent().isValid()
        || start.model() != this || text.isEmpty())
        return QAbstractListModel::match(start, role, value, hits, flags);
    // Only a plain decimal without sign or leading zeros names entries.
    QModelIndexList found;
    if (!number || wanted < 1 || text != QString::number(wanted))
        return found;
    const qint64 first = start.row() + 1;
    const qint64 last = count_;
    const auto collect = [&](qint64 from, qint64 to) {
        while (from <= to && (hits < 0 || found.size() < hits)) {
            const qint64 vertex = exact ? (wanted >= from && wanted <= to ? wanted : 0)
                                        : firstNumberWithPrefix(wanted, from, to);
            if (vertex == 0)
                return;
            found << index(static_cast<int>(vertex - 1));
            from = vertex + 1;
        }
    };
    collect(first, last);
    if (flags & Qt::MatchWrap)
        collect(1, first - 1);
    return found;
}

QComboBox* makeRootList(QWidget* parent, RootListModel* model)
{
    auto* list = new QComboBox(parent);
    list->setEditable(false);
    // A table lays out its rows by arithmetic (a list view visits each one),
    // and a popup that is not a menu measures only the rows it shows.
    auto* rows = new QTableView(list);
    rows->horizontalHeader()->hide();
    rows->verticalHeader()->hide();
    rows->horizontalHeader()->setStretchLastSection(true);
    rows->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    rows->verticalHeader()->setDefaultSectionSize(rows->fontMetrics().height() + 2);
    rows->setShowGrid(false);
    rows->setSelectionBehavior(QAbstractItemView::SelectRows);
    rows->setSelectionMode(QAbstractItemView::SingleSelection);
    rows->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rows->setWordWrap(false);
    // A list rather than a menu as the popup, which measures only the rows
    // it shows; set before the view, which the list sets up as it finds it.
    list->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    list->setView(rows);
    list->setModel(model);
    // A menu-like popup would have had no scroll bar: a mouse user drags
    // or wheels through a million rows.
    rows->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    rows->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    list->setMaxVisibleItems(rowsInPopup);
    // Sized without measuring every entry.
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    list->setMinimumContentsLength(4);
    return list;
}

} // namespace qm::ui
