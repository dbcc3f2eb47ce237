#pragma once
#include "core/bit_rows.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qm {

// Where one kind fits, over the target's directed edges: by slot (a place in
// the runs: the slot of y in x's run stands for "fits on y, coming from x"),
// and again by vertex for the slot of each vertex in its parent's run, so
// that either direction of an edge is found at once. Dense, a bit a slot and
// a bit a vertex, the slots summarised so that the fits of a long run cost
// what there are of them; or sparse, the slots and vertices that fit listed
// in order, where that takes less: a kind that fits at few edges costs what
// it fits, not the target.
class FitRow {
public:
    FitRow() = default; // fits nowhere
    // From rows of every slot and every vertex (index v - 1).
    FitRow(const BitRow& onSlot, const BitRow& below);

    bool onSlot(std::size_t slot) const { return dense_ ? slots_.test(slot) : listed(slotList_, slot); }
    // Fits on vertex index v, coming from its parent.
    bool below(std::size_t v) const { return dense_ ? below_.test(v) : listed(belowList_, v); }
    // The first fitting slot in [from, to), or `to`.
    std::size_t nextSlot(std::size_t from, std::size_t to) const;

    std::size_t slotsFitting() const { return fitting_; }
    std::size_t bytes() const;

    // Every fitting slot, in order.
    template <class Visit>
    void forEachSlot(Visit&& visit) const
    {
        if (!dense_) {
            for (std::uint32_t slot : slotList_)
                visit(static_cast<std::size_t>(slot));
            return;
        }
        const auto& words = slots_.bits().words();
        for (std::size_t k = 0; k < words.size(); ++k)
            for (std::uint64_t w = words[k]; w != 0; w &= w - 1)
                visit(k * 64 + static_cast<std::size_t>(std::countr_zero(w)));
    }
    // The vertices' part as a row of bits, `vertices` long.
    BitRow belowRow(std::size_t vertices) const;

private:
    static bool listed(const std::vector<std::uint32_t>& list, std::size_t i)
    {
        return std::binary_search(list.begin(), list.end(), static_cast<std::uint32_t>(i));
    }

    bool dense_ = false;
    std::size_t fitting_ = 0;
    SkimBitRow slots_;
    BitRow below_;
    std::vector<std::uint32_t> slotList_, belowList_;
};

} // namespace qm
