#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace qm {

// A fixed-size row of bits, all clear at first.
class BitRow {
public:
    void assign(std::size_t size) { words_.assign((size + 63) / 64, 0); }
    void set(std::size_t i) { words_[i / 64] |= std::uint64_t{1} << (i % 64); }
    void reset(std::size_t i) { words_[i / 64] &= ~(std::uint64_t{1} << (i % 64)); }
    bool test(std::size_t i) const { return (words_[i / 64] >> (i % 64) & 1) != 0; }
    std::size_t bytes() const { return words_.size() * sizeof(std::uint64_t); }
    const std::vector<std::uint64_t>& words() const { return words_; }

private:
    std::vector<std::uint64_t> words_;
};

// A row of bits with one summary bit per word of them, so that finding the
// next set bit skips clear stretches 4096 bits at a time: the set bits of a
// long range cost what there are of them, not the range.
class SkimBitRow {
public:
    void assign(std::size_t size)
    {
        bits_.assign(size);
        summary_.assign((size + 63) / 64);
    }
    void set(std::size_t i)
    {
        bits_.set(i);
        summary_.set(i / 64);
    }
    // The bits of a row set whole.
    void assign(BitRow row)
    {
        const auto& words = row.words();
        summary_.assign(words.size());
        for (std::size_t k = 0; k < words.size(); ++k)
            if (words[k] != 0)
                summary_.set(k);
        bits_ = std::move(row);
    }
    bool test(std::size_t i) const { return bits_.test(i); }
    std::size_t bytes() const { return bits_.bytes() + summary_.bytes(); }
    const BitRow& bits() const { return bits_; }

    // The first set bit in [from, to), or `to` when there is none.
    std::size_t next(std::size_t from, std::size_t to) const
    {
        const auto& words = bits_.words();
        const auto& summary = summary_.words();
        std::size_t word = from / 64;
        std::uint64_t bits = word < words.size() ? words[word] & (~std::uint64_t{0} << (from % 64)) : 0;
        for (;;) {
            if (bits != 0) {
                const std::size_t found = word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
                return found < to ? found : to;
            }
            ++word;
            if (word * 64 >= to)
                return to;
            // Skip the words the summary says are clear.
            std::size_t group = word / 64;
            std::uint64_t marks = summary[group] & (~std::uint64_t{0} << (word % 64));
            while (marks == 0) {
                ++group;
                if (group * 64 * 64 >= to)
                    return to;
                marks = summary[group];
            }
            word = group * 64 + static_cast<std::size_t>(std::countr_zero(marks));
            if (word * 64 >= to)
                return to;
            bits = words[word];
        }
    }

private:
    BitRow bits_;
    BitRow summary_;
};

} // namespace qm
