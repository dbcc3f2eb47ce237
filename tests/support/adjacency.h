#pragma once
// Trees given as neighbour lists, for tests: vertex k's neighbours at index
// k - 1, in run order.
#include "core/graph.h"

#include <algorithm>
#include <charconv>
#include <numeric>
#include <random>
#include <string>
#include <string_view>
#include <utility>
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

// A library file's text: the count, then per graph its name, size and FO
// lists, graphs separated by "* k".
struct Entry {
    std::string name;
    Adjacency tree;
};

inline std::string libraryText(const std::vector<Entry>& entries, std::string_view lineEnd = "\n")
{
    std::string text = std::to_string(entries.size());
    text += lineEnd;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        if (k > 0)
            text.append("* ").append(std::to_string(k)).append(lineEnd);
        text.append(entries[k].name).append(" ").append(std::to_string(entries[k].tree.size())).append(lineEnd);
        for (const auto& run : entries[k].tree) {
            for (i32 v : run)
                text.append(std::to_string(v)).append(" ");
            text.append("0 ");
        }
        text.append(lineEnd);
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

// `edges` (0-based ends) over n vertices, numbered by a random permutation,
// each neighbour list in random order.
inline Adjacency shuffledTree(i32 n, const std::vector<std::pair<i32, i32>>& edges, std::mt19937& random)
{
    std::vector<i32> label(static_cast<std::size_t>(n));
    std::iota(label.begin(), label.end(), 1);
    std::shuffle(label.begin(), label.end(), random);
    Adjacency tree(static_cast<std::size_t>(n));
    for (auto [a, b] : edges) {
        const i32 la = label[static_cast<std::size_t>(a)], lb = label[static_cast<std::size_t>(b)];
        tree[static_cast<std::size_t>(la - 1)].push_back(lb);
        tree[static_cast<std::size_t>(lb - 1)].push_back(la);
    }
    for (auto& run : tree)
        std::shuffle(run.begin(), run.end(), random);
    return tree;
}

// Uniform over all labelled trees on n vertices: a random Pruefer sequence,
// decoded in linear time.
inline Adjacency uniformRandomTree(i32 n, std::uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<i32> code(static_cast<std::size_t>(n - 2));
    for (i32& v : code)
        v = std::uniform_int_distribution<i32>(0, n - 1)(random);
    std::vector<i32> degree(static_cast<std::size_t>(n), 1);
    for (i32 v : code)
        ++degree[static_cast<std::size_t>(v)];
    std::vector<std::pair<i32, i32>> edges;
    edges.reserve(static_cast<std::size_t>(n - 1));
    i32 next = 0;
    while (degree[static_cast<std::size_t>(next)] != 1)
        ++next;
    i32 leaf = next;
    for (i32 v : code) {
        edges.emplace_back(leaf, v);
        if (--degree[static_cast<std::size_t>(v)] == 1 && v < next) {
            leaf = v;
        } else {
            do
                ++next;
            while (degree[static_cast<std::size_t>(next)] != 1);
            leaf = next;
        }
    }
    edges.emplace_back(leaf, n - 1);
    return shuffledTree(n, edges, random);
}

// Every vertex below a uniformly chosen earlier one.
inline Adjacency randomRecursiveTree(i32 n, std::uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<std::pair<i32, i32>> edges;
    edges.reserve(static_cast<std::size_t>(n - 1));
    for (i32 v = 1; v < n; ++v)
        edges.emplace_back(std::uniform_int_distribution<i32>(0, v - 1)(random), v);
    return shuffledTree(n, edges, random);
}

// Each vertex hangs below a random earlier vertex that has fewer than four
// neighbours, so degrees stay small and the substitutions countable.
inline Adjacency boundedRandomTree(i32 n, std::uint32_t seed)
{
    std::mt19937 random(seed);
    Adjacency tree(static_cast<std::size_t>(n));
    std::vector<i32> open{1};
    for (i32 v = 2; v <= n; ++v) {
        const auto k = std::uniform_int_distribution<std::size_t>(0, open.size() - 1)(random);
        const i32 parent = open[k];
        tree[static_cast<std::size_t>(parent - 1)].push_back(v);
        tree[static_cast<std::size_t>(v - 1)].push_back(parent);
        if (tree[static_cast<std::size_t>(parent - 1)].size() == 4) {
            open[k] = open.back();
            open.pop_back();
        }
        open.push_back(v);
    }
    return tree;
}

// 1 with children 2, 3, 4, each with two leaves: 10 vertices, height 3,
// largest degree 3 (the benchmarks' usual pattern).
inline Adjacency threeCherries()
{
    Adjacency tree(10);
    for (i32 child = 2; child <= 4; ++child)
        for (i32 v : {1, 2 * child + 1, 2 * child + 2}) {
            tree[static_cast<std::size_t>(child - 1)].push_back(v);
            tree[static_cast<std::size_t>(v - 1)].push_back(child);
        }
    return tree;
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

// Vertex 1 joined to 2 .. n.
inline Adjacency star(i32 n)
{
    Adjacency tree(static_cast<std::size_t>(n));
    for (i32 leaf = 2; leaf <= n; ++leaf) {
        tree[0].push_back(leaf);
        tree[static_cast<std::size_t>(leaf - 1)].push_back(1);
    }
    return tree;
}

// The tree with the given edges over vertices 1 .. n (n at least the
// largest end), each list in the order the edges name it.
inline Adjacency fromEdges(i32 n, const std::vector<std::pair<i32, i32>>& edges)
{
    Adjacency tree(static_cast<std::size_t>(n));
    for (auto [a, b] : edges) {
        tree[static_cast<std::size_t>(a - 1)].push_back(b);
        tree[static_cast<std::size_t>(b - 1)].push_back(a);
    }
    return tree;
}

// Shapes on which a search that enters every branch it may finds little:
// vertex 1 with children 2 and 3 and `own` leaves, 2 with `second` leaves,
// 3 with `third`.
inline Adjacency hang(i32 own, i32 second, i32 third)
{
    std::vector<std::pair<i32, i32>> edges{{1, 2}, {1, 3}};
    i32 next = 4;
    for (auto [parent, leaves] : {std::pair{1, own}, std::pair{2, second}, std::pair{3, third}})
        for (i32 k = 0; k < leaves; ++k)
            edges.emplace_back(parent, next++);
    return fromEdges(next - 1, edges);
}

// A hub (vertex 1) with `children` children of `leaves` leaves each; the
// middle child also starts a path of `legLength` more vertices.
inline Adjacency hubOf(i32 children, i32 leaves, i32 legLength = 0)
{
    std::vector<std::pair<i32, i32>> edges;
    i32 next = 2;
    for (i32 c = 0; c < children; ++c) {
        const i32 child = next++;
        edges.emplace_back(1, child);
        for (i32 l = 0; l < leaves; ++l)
            edges.emplace_back(child, next++);
        for (i32 at = child, k = 0; k < legLength && c == children / 2; ++k, ++next) {
            edges.emplace_back(at, next);
            at = next;
        }
    }
    return fromEdges(next - 1, edges);
}

// A centre with three legs of three vertices: 10 vertices.
inline Adjacency threeLegs()
{
    return fromEdges(10, {{1, 2}, {2, 3}, {3, 4}, {1, 5}, {5, 6}, {6, 7}, {1, 8}, {8, 9}, {9, 10}});
}

// 1 with children 2, 3, 4, each with three leaves: 13 vertices.
inline Adjacency threeBrooms()
{
    std::vector<std::pair<i32, i32>> edges{{1, 2}, {1, 3}, {1, 4}};
    i32 next = 5;
    for (i32 child = 2; child <= 4; ++child)
        for (i32 leaf = 0; leaf < 3; ++leaf)
            edges.emplace_back(child, next++);
    return fromEdges(next - 1, edges);
}

// A pattern whose pruning needs many kinds of subtree: a root with a deep
// branch (a path of `deep` vertices ending in two leaves, each level a kind
// of its own) and `legs` paths of `length` vertices. With `shortLeg` the last
// leg has a vertex less: the decoy in which a search that cannot tell the
// legs apart tries every order of them.
inline Adjacency decoy(i32 legs, i32 length, i32 deep, bool shortLeg = false)
{
    std::vector<std::pair<i32, i32>> edges;
    i32 next = 2;
    const auto path = [&](i32 from, i32 vertices) {
        for (i32 k = 0; k < vertices; ++k, ++next) {
            edges.emplace_back(from, next);
            from = next;
        }
        return from;
    };
    const i32 bottom = path(1, deep);
    path(bottom, 1);
    path(bottom, 1);
    for (i32 leg = 0; leg < legs; ++leg)
        path(1, length - (shortLeg && leg == legs - 1 ? 1 : 0));
    return fromEdges(next - 1, edges);
}

// The decoy with its short leg, a seeded uniform random tree of n vertices
// hung from the third vertex of its branch: every level as wide as the
// pattern's, and nothing to find for the decoy pattern of the same measures
// (a leg may run into the random tree, but then the branch has no room).
inline Adjacency decoyTarget(i32 legs, i32 length, i32 deep, i32 n, std::uint32_t seed)
{
    Adjacency tree = uniformRandomTree(n, seed);
    const Adjacency shortened = decoy(legs, length, deep, true);
    for (const auto& run : shortened) {
        tree.emplace_back();
        for (i32 v : run)
            tree.back().push_back(v + n);
    }
    const i32 branch = n + 1 + std::min(deep, 3);
    tree[static_cast<std::size_t>(n - 1)].push_back(branch);
    tree[static_cast<std::size_t>(branch - 1)].push_back(n);
    return tree;
}

} // namespace test_trees
