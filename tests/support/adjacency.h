#pragma once
// Trees given as neighbour lists, for tests: vertex k's neighbours at index
// k - 1, in run order.
#include "core/graph.h"

#include <algorithm>
#include <charconv>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace test_trees {

using qm::i32;
using Adjacency = std::vector<std::vector<i32>>;

// A graph's data as it stands in a library after the name: size, then the
// lists, each closed by 0.
inline std::string foText(const Adjacency& adjacency)
{
    std::string text = std::to_string(adjacency.size()) + '\n';
    char digits[16];
    for (const auto& run : adjacency) {
        for (i32 v : run) {
            text.append(digits, std::to_chars(digits, digits + sizeof digits, v).ptr);
            text += ' ';
        }
        text += "0\n";
    }
    return text;
}

// A random tree on n vertices with shuffled labels and neighbour orders.
inline Adjacency randomTree(i32 n, std::mt19937& random)
{
    std::vector<i32> label(static_cast<std::size_t>(n));
    std::iota(label.begin(), label.end(), 1);
    std::shuffle(label.begin(), label.end(), random);
    Adjacency adjacency(static_cast<std::size_t>(n));
    for (i32 k = 1; k < n; ++k) {
        const i32 parent = std::uniform_int_distribution<i32>(0, k - 1)(random);
        const i32 a = label[static_cast<std::size_t>(k)], b = label[static_cast<std::size_t>(parent)];
        adjacency[static_cast<std::size_t>(a - 1)].push_back(b);
        adjacency[static_cast<std::size_t>(b - 1)].push_back(a);
    }
    for (auto& run : adjacency)
        std::shuffle(run.begin(), run.end(), random);
    return adjacency;
}

// The chain 1 - 2 - ... - n.
inline Adjacency chain(i32 n)
{
    Adjacency adjacency(static_cast<std::size_t>(n));
    for (i32 v = 1; v < n; ++v) {
        adjacency[static_cast<std::size_t>(v - 1)].push_back(v + 1);
        adjacency[static_cast<std::size_t>(v)].push_back(v);
    }
    return adjacency;
}

} // namespace test_trees
