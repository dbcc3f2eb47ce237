#include "fit_row.h"

#include <algorithm>
#include <bit>

namespace qm {

namespace {

std::size_t countBits(const BitRow& row)
{
    std::size_t count = 0;
    for (std::uint64_t w : row.words())
        count += static_cast<std::size_t>(std::popcount(w));
    return count;
}

std::vector<std::uint32_t> listBits(const BitRow& row, std::size_t count)
{
    std::vector<std::uint32_t> list;
    list.reserve(count);
    const auto& words = row.words();
    for (std::size_t k = 0; k < words.size(); ++k)
        for (std::uint64_t w = words[k]; w != 0; w &= w - 1)
            list.push_back(static_cast<std::uint32_t>(k * 64 + static_cast<std::size_t>(std::countr_zero(w))));
    return list;
}

} // namespace

FitRow::FitRow(const BitRow& onSlot, const BitRow& below)
{
    fitting_ = countBits(onSlot);
    const std::size_t belowFitting = countBits(below);
    // Bits, their summary and the vertices' bits, against four bytes a fit.
    const std::size_t words = onSlot.words().size();
    const std::size_t denseBytes = (words + (words + 63) / 64 + below.words().size()) * sizeof(std::uint64_t);
    if ((fitting_ + belowFitting) * sizeof(std::uint32_t) < denseBytes) {
        dense_ = false;
        slotList_ = listBits(onSlot, fitting_);
        belowList_ = listBits(below, belowFitting);
        return;
    }
    dense_ = true;
    slots_.assign(onSlot);
    below_ = below;
}

std::size_t FitRow::nextSlot(std::size_t from, std::size_t to) const
{
    if (from >= to)
        return to;
    if (dense_)
        return slots_.next(from, to);
    const auto found = std::lower_bound(slotList_.begin(), slotList_.end(), static_cast<std::uint32_t>(from));
    return found == slotList_.end() ? to : std::min<std::size_t>(*found, to);
}

BitRow FitRow::belowRow(std::size_t vertices) const
{
    if (dense_)
        return below_;
    BitRow row;
    row.assign(vertices);
    for (std::uint32_t v : belowList_)
        row.set(v);
    return row;
}

std::size_t FitRow::bytes() const
{
    if (dense_)
        return slots_.bytes() + below_.bytes();
    return (slotList_.size() + belowList_.size()) * sizeof(std::uint32_t);
}

} // namespace qm
