#pragma once
// Every tree of n vertices, each once up to isomorphism, for whole tables of
// small trees in tests and benchmarks.
#include "adjacency.h"

#include <set>
#include <string>
#include <vector>

namespace test_trees {

namespace all_trees_detail {

// The parenthesis word of the subtree of v away from `parent`, children's
// words sorted: equal exactly for isomorphic rooted trees.
inline std::string rootedWord(const Adjacency& tree, i32 v, i32 parent)
{
    std::vector<std::string> words;
    for (i32 w : tree[static_cast<std::size_t>(v - 1)])
        if (w != parent)
            words.push_back(rootedWord(tree, w, v));
    std::sort(words.begin(), words.end());
    std::string word = "(";
    for (const auto& w : words)
        word += w;
    return word + ")";
}

// The word of the tree rooted at its centre (the smaller one of two),
// equal exactly for isomorphic trees.
inline std::string freeWord(const Adjacency& tree)
{
    const auto n = tree.size();
    std::vector<std::size_t> degree(n);
    std::vector<i32> layer;
    for (std::size_t v = 0; v < n; ++v) {
        degree[v] = tree[v].size();
        if (degree[v] <= 1)
            layer.push_back(static_cast<i32>(v + 1));
    }
    // Peel the leaves off layer by layer; the last layer is the centre.
    std::size_t left = n;
    while (left > 2) {
        left -= layer.size();
        std::vector<i32> next;
        for (i32 leaf : layer)
            for (i32 w : tree[static_cast<std::size_t>(leaf - 1)])
                if (--degree[static_cast<std::size_t>(w - 1)] == 1)
                    next.push_back(w);
        layer = std::move(next);
    }
    std::string best;
    for (i32 centre : layer) {
        std::string word = rootedWord(tree, centre, 0);
        if (best.empty() || word < best)
            best = std::move(word);
    }
    return best;
}

} // namespace all_trees_detail

// All trees of n >= 1 vertices, each once, by adding a leaf in every way to
// every tree of n - 1; vertex numbers in order of addition. Quadratic in the
// number of trees times n, fine up to n = 16 or so.
inline std::vector<Adjacency> allTrees(i32 n)
{
    std::vector<Adjacency> trees{{{}}};
    for (i32 size = 2; size <= n; ++size) {
        std::vector<Adjacency> bigger;
        std::set<std::string> seen;
        for (const Adjacency& tree : trees)
            for (i32 v = 1; v < size; ++v) {
                Adjacency grown = tree;
                grown.push_back({v});
                grown[static_cast<std::size_t>(v - 1)].push_back(size);
                if (seen.insert(all_trees_detail::freeWord(grown)).second)
                    bigger.push_back(std::move(grown));
            }
        trees = std::move(bigger);
    }
    return trees;
}

} // namespace test_trees
