#include "tree_places.h"

#include <algorithm>

namespace qm::picture {

namespace {

std::span<const double> rowOf(const std::vector<double>& x, const TreeSnapshot& tree, std::size_t row)
{
    return std::span<const double>(x).subspan(tree.levels.rowStart(row), tree.levels[row].size());
}

} // namespace

i32 TreePlaces::firstRankFrom(const TreeSnapshot& tree, std::size_t row, double at) const
{
    const auto xs = rowOf(x, tree, row);
    return static_cast<i32>(std::lower_bound(xs.begin(), xs.end(), at) - xs.begin());
}

i32 TreePlaces::firstRankAfter(const TreeSnapshot& tree, std::size_t row, double at) const
{
    const auto xs = rowOf(x, tree, row);
    return static_cast<i32>(std::upper_bound(xs.begin(), xs.end(), at) - xs.begin());
}

i32 TreePlaces::firstRowFrom(double at) const
{
    return static_cast<i32>(std::lower_bound(rowY.begin(), rowY.end(), at) - rowY.begin());
}

TreePlaces levelPlaces(const TreeSnapshot& tree)
{
    constexpr double top = 20;
    constexpr double margin = 20;
    TreePlaces places;
    const auto widest = static_cast<double>(tree.maxLevelWidth);
    const double centreX = levelColumnStep * widest / 2 + margin;
    places.x.resize(tree.vertexCount());
    places.rowY.resize(tree.rowCount());
    for (std::size_t row = 0; row < tree.rowCount(); ++row) {
        places.rowY[row] = top + levelRowStep * static_cast<double>(row);
        const i32 size = tree.rowSize(row);
        const std::size_t start = tree.levels.rowStart(row);
        for (i32 rank = 0; rank < size; ++rank)
            places.x[start + static_cast<std::size_t>(rank)] = centreX + levelColumnStep * (rank - size / 2);
    }
    places.width = std::max(levelColumnStep * widest + 3 * margin, 315.0);
    places.height = std::max(levelRowStep * static_cast<double>(tree.rowCount()) + margin, 137.0);
    return places;
}

std::vector<double> levelColumns(const TreeSnapshot& tree)
{
    std::vector<double> columns(tree.vertexCount());
    const i32 middle = tree.maxLevelWidth / 2;
    for (std::size_t row = 0; row < tree.rowCount(); ++row) {
        const i32 size = tree.rowSize(row);
        const std::size_t start = tree.levels.rowStart(row);
        for (i32 rank = 0; rank < size; ++rank)
            columns[start + static_cast<std::size_t>(rank)] = rank - size / 2 + middle;
    }
    return columns;
}

TreePlaces framedPlaces(const TreeSnapshot& tree, std::vector<double> columns, const PlacesFrame& frame)
{
    TreePlaces places;
    double widest = 0;
    for (double& x : columns) {
        widest = std::max(widest, x);
        x = frame.left + frame.column * x;
    }
    places.x = std::move(columns);
    places.rowY.resize(tree.rowCount());
    for (std::size_t row = 0; row < tree.rowCount(); ++row)
        places.rowY[row] = frame.top + frame.row * static_cast<double>(row);
    const double rows = tree.empty() ? 0 : static_cast<double>(tree.rowCount() - 1);
    places.width = std::max(frame.left + frame.column * widest + frame.right, frame.minWidth);
    places.height = std::max(frame.top + frame.row * rows + frame.bottom, frame.minHeight);
    return places;
}

void scalePlaces(TreePlaces& places, double factor)
{
    for (double& x : places.x)
        x *= factor;
    for (double& y : places.rowY)
        y *= factor;
    places.width *= factor;
    places.height *= factor;
}

} // namespace qm::picture
