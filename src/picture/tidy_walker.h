#pragma once
// The two walks of the tidy layout over any rooted tree that gives each
// vertex (numbered from 1) its children in order and its parent: the
// graph itself (tidy_layout.h), or a picture's snapshot (tidy_places.h).
#include "core/graph.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace qm::picture {

// The names are the paper's: prelim is a vertex's x relative to its
// parent's subtree before the final walk, mod what its descendants are
// moved by, thread the next contour vertex of a leaf, ancestor the subtree
// of its parent's children a right contour vertex belongs to (when it is
// up to date). The paper's shift and change, the pending moves of a
// subtree and of the subtrees between two that were pushed apart, live
// only while the vertex's parent places its children, so the walker keeps
// them for one family at a time, by number.
struct TidyNode {
    double prelim = 0;
    double mod = 0;
    i32 thread = 0;
    i32 ancestor = 0;
    i32 number = 0; // place among its siblings, from 1
};

template <class Tree> class TidyWalker {
public:
    TidyWalker(const Tree& tree, i32 vertexCount, double separation)
        : tree_(tree), separation_(separation), nodes_(static_cast<std::size_t>(vertexCount) + 1)
    {
        for (i32 v = 1; v <= vertexCount; ++v)
            nodes_[static_cast<std::size_t>(v)].ancestor = v;
    }

    // FirstWalk, bottom up: `order` (a random access range of vertices)
    // has every parent before its children. A vertex's own subtree is done
    // when it is reached; its place among its siblings is settled with its
    // parent's, which the paper's recursion does right after it and which
    // touches no other subtree.
    template <class Order>
    void placeSubtrees(const Order& order)
    {
        for (auto k = order.size(); k-- > 0;) {
            const i32 v = order[k];
            const auto children = tree_.children(v);
            if (children.empty())
                continue;
            i32 defaultAncestor = children.front();
            i32 left = 0;
            i32 number = 0;
            family_.clear();
            for (const i32 w : children) {
                TidyNode& node = at(w);
                node.number = ++number;
                family_.push_back(w);
                if (shift_.size() <= static_cast<std::size_t>(number)) {
                    shift_.resize(static_cast<std::size_t>(number) + 1);
                    change_.resize(static_cast<std::size_t>(number) + 1);
                }
                shift_[static_cast<std::size_t>(number)] = 0;
                change_[static_cast<std::size_t>(number)] = 0;
                if (left != 0) {
                    const double midpoint = node.prelim;
                    node.prelim = at(left).prelim + separation_;
                    if (!tree_.children(w).empty())
                        node.mod = node.prelim - midpoint;
                    defaultAncestor = apportion(w, left, children.front(), defaultAncestor);
                }
                left = w;
            }
            executeShifts();
            // Until its own parent is reached, a vertex's prelim holds the
            // midpoint of its children.
            at(v).prelim = (at(children.front()).prelim + at(children.back()).prelim) / 2;
        }
    }

    // SecondWalk, top down over the same order (the root first): each
    // vertex's x, its prelim plus its ancestors' mods, vertex v at index
    // v - 1, shifted so that the least is 0.
    template <class Order>
    std::vector<double> places(const Order& order) const
    {
        std::vector<double> x(nodes_.size() - 1);
        if (order.empty())
            return x;
        const auto at = [&](i32 v) -> double& { return x[static_cast<std::size_t>(v - 1)]; };
        // Until a vertex is reached, its x holds its ancestors' mods.
        at(order.front()) = -node(order.front()).prelim;
        double least = 0;
        for (const i32 v : order) {
            const double ancestorsMod = at(v);
            at(v) += node(v).prelim;
            least = std::min(least, at(v));
            for (const i32 c : tree_.children(v))
                at(c) = ancestorsMod + node(v).mod;
        }
        for (double& place : x)
            place -= least;
        return x;
    }

    const TidyNode& node(i32 v) const { return nodes_[static_cast<std::size_t>(v)]; }
    std::int64_t contourSteps() const { return contourSteps_; }

private:
    TidyNode& at(i32 v) { return nodes_[static_cast<std::size_t>(v)]; }

    i32 nextLeft(i32 v) const
    {
        const auto children = tree_.children(v);
        return children.empty() ? node(v).thread : children.front();
    }
    i32 nextRight(i32 v) const
    {
        const auto children = tree_.children(v);
        return children.empty() ? node(v).thread : children.back();
    }

    // Pushes v's subtree clear of its left siblings' ones, level by level
    // down the facing contours, as far as both reach; threads the shorter
    // side's outer contour on into the longer one.
    i32 apportion(i32 v, i32 leftSibling, i32 leftmostSibling, i32 defaultAncestor)
    {
        i32 insideRight = v, outsideRight = v;
        i32 insideLeft = leftSibling, outsideLeft = leftmostSibling;
        double sumInsideRight = at(insideRight).mod, sumOutsideRight = at(outsideRight).mod;
        double sumInsideLeft = at(insideLeft).mod, sumOutsideLeft = at(outsideLeft).mod;
        for (;;) {
            const i32 nextInsideLeft = nextRight(insideLeft), nextInsideRight = nextLeft(insideRight);
            if (nextInsideLeft == 0 || nextInsideRight == 0)
                break;
            ++contourSteps_;
            insideLeft = nextInsideLeft;
            insideRight = nextInsideRight;
            outsideLeft = nextLeft(outsideLeft);
            outsideRight = nextRight(outsideRight);
            at(outsideRight).ancestor = v;
            const double shift = (at(insideLeft).prelim + sumInsideLeft) - (at(insideRight).prelim + sumInsideRight)
                                 + separation_;
            if (shift > 0) {
                moveSubtree(ancestorOf(insideLeft, v, defaultAncestor), v, shift);
                sumInsideRight += shift;
                sumOutsideRight += shift;
            }
            sumInsideLeft += at(insideLeft).mod;
            sumInsideRight += at(insideRight).mod;
            sumOutsideLeft += at(outsideLeft).mod;
            sumOutsideRight += at(outsideRight).mod;
        }
        if (const i32 next = nextRight(insideLeft); next != 0 && nextRight(outsideRight) == 0) {
            at(outsideRight).thread = next;
            at(outsideRight).mod += sumInsideLeft - sumOutsideRight;
        }
        if (const i32 next = nextLeft(insideRight); next != 0 && nextLeft(outsideLeft) == 0) {
            at(outsideLeft).thread = next;
            at(outsideLeft).mod += sumInsideRight - sumOutsideLeft;
            defaultAncestor = v;
        }
        return defaultAncestor;
    }

    // The sibling whose subtree holds the left contour vertex w.
    i32 ancestorOf(i32 w, i32 v, i32 defaultAncestor) const
    {
        const i32 candidate = node(w).ancestor;
        return tree_.parent(candidate) == tree_.parent(v) ? candidate : defaultAncestor;
    }

    // Moves the subtree of `right` by `shift` now and, through shift and
    // change, the subtrees between `left` and it by even parts of it later.
    void moveSubtree(i32 left, i32 right, double shift)
    {
        const auto l = static_cast<std::size_t>(at(left).number);
        const auto r = static_cast<std::size_t>(at(right).number);
        const double part = shift / static_cast<double>(at(right).number - at(left).number);
        change_[r] -= part;
        shift_[r] += shift;
        change_[l] += part;
        at(right).prelim += shift;
        at(right).mod += shift;
    }

    // The family's pending moves, from the right.
    void executeShifts()
    {
        double shift = 0, change = 0;
        for (auto k = family_.size(); k-- > 0;) {
            TidyNode& node = at(family_[k]);
            node.prelim += shift;
            node.mod += shift;
            change += change_[k + 1];
            shift += shift_[k + 1] + change;
        }
    }

    const Tree& tree_;
    double separation_;
    std::vector<TidyNode> nodes_; // vertex v at index v
    // The children being placed, and their shift and change by number.
    std::vector<i32> family_;
    std::vector<double> shift_, change_;
    std::int64_t contourSteps_ = 0;
};

} // namespace qm::picture
