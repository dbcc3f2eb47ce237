// Every rooting's kinds read off the one table of directed edges against
// the kinds found from that root alone, on seeded random trees and the
// shapes that stretch the table (a star, a chain, a caterpillar).
#include "counting/pattern_kinds.h"
#include "search_support.h"

#include <map>

using namespace search_test;

namespace {

// Each kind as the nested, sorted text of its children: equal texts, equal shapes.
std::vector<std::string> shapeTexts(const qm::KindTable& table, const std::vector<qm::i32>& kinds)
{
    std::map<qm::i32, std::string> text;
    const auto textOf = [&](auto&& self, qm::i32 kind) -> std::string {
        if (const auto known = text.find(kind); known != text.end())
            return known->second;
        const qm::KindTable::Kind& shape = table.kinds()[static_cast<std::size_t>(kind)];
        std::vector<std::string> children;
        const auto childKinds = table.childKindsOf(shape);
        const auto counts = table.countsOf(shape);
        for (std::size_t k = 0; k < childKinds.size(); ++k)
            children.insert(children.end(), static_cast<std::size_t>(counts[k]), self(self, childKinds[k]));
        std::sort(children.begin(), children.end());
        std::string whole = "(";
        for (const std::string& child : children)
            whole += child;
        return text[kind] = whole + ")";
    };
    std::vector<std::string> texts;
    for (qm::i32 kind : kinds)
        texts.push_back(textOf(textOf, kind));
    std::sort(texts.begin(), texts.end());
    return texts;
}

Adjacency caterpillar(i32 spine, i32 legs)
{
    Adjacency tree = test_trees::chain(spine);
    for (i32 v = 1; v <= spine; ++v)
        for (i32 k = 0; k < legs; ++k) {
            tree.push_back({v});
            tree[static_cast<std::size_t>(v - 1)].push_back(static_cast<i32>(tree.size()));
        }
    return tree;
}

} // namespace

TEST(PatternKinds, EveryRootingHasTheKindsOfItsOwnFind)
{
    std::mt19937 random(5772);
    std::vector<std::pair<std::string, Adjacency>> trees = {
        {"star", test_trees::star(9)},
        {"chain", test_trees::chain(11)},
        {"caterpillar", caterpillar(5, 2)},
        {"point", {{}}},
    };
    for (int round = 0; round < 40; ++round)
        trees.push_back({"random " + std::to_string(round), randomTree(2 + round % 30, random)});
    for (const auto& [name, adjacency] : trees) {
        SCOPED_TRACE(name + "\n" + foText(adjacency));
        const qm::Graph tree = treeFrom(adjacency);
        qm::EveryRooting rootings(tree);
        qm::KindFinder finder(tree);
        for (i32 root = 1; root <= tree.vertexCount; ++root) {
            SCOPED_TRACE("root " + std::to_string(root));
            std::vector<i32> visited;
            rootings.forEachKindOf(root, [&](i32 kind) { visited.push_back(kind); });
            finder.find(root);
            std::vector<i32> found(finder.table().kinds().size());
            std::iota(found.begin(), found.end(), 0);
            EXPECT_EQ(shapeTexts(rootings.table(), visited), shapeTexts(finder.table(), found));
            // The kinds found from one root are numbered as patternKinds numbers them.
            const qm::PatternKinds kinds = qm::patternKinds(tree, root);
            ASSERT_EQ(kinds.kinds.size(), found.size());
            EXPECT_EQ(kinds.rootKind, static_cast<i32>(found.size()) - 1);
        }
    }
}

// A vertex's kind is the family of its children's kinds, each kind after
// its children's, and one vertex of each kind names it.
TEST(PatternKinds, KindsAreTheFamiliesOfTheChildrensKinds)
{
    std::mt19937 random(1414);
    for (int round = 0; round < 30; ++round) {
        const Adjacency adjacency = randomTree(3 + round, random);
        SCOPED_TRACE(foText(adjacency));
        const qm::Graph tree = treeFrom(adjacency);
        const i32 root = 1 + round % tree.vertexCount;
        const qm::PatternKinds kinds = qm::patternKinds(tree, root);
        std::vector<i32> parent(adjacency.size() + 1, 0);
        std::vector<i32> order{root};
        parent[static_cast<std::size_t>(root)] = -1;
        for (std::size_t head = 0; head < order.size(); ++head)
            for (i32 w : adjacency[static_cast<std::size_t>(order[head] - 1)])
                if (parent[static_cast<std::size_t>(w)] == 0) {
                    parent[static_cast<std::size_t>(w)] = order[head];
                    order.push_back(w);
                }
        for (i32 v = 1; v <= tree.vertexCount; ++v) {
            std::map<i32, i32> family;
            for (i32 w : adjacency[static_cast<std::size_t>(v - 1)])
                if (w != parent[static_cast<std::size_t>(v)])
                    ++family[kinds.kindOf[static_cast<std::size_t>(w - 1)]];
            const i32 own = kinds.kindOf[static_cast<std::size_t>(v - 1)];
            const qm::SubtreeKind& kind = kinds.kinds[static_cast<std::size_t>(own)];
            std::map<i32, i32> expected;
            for (std::size_t k = 0; k < kind.childKinds.size(); ++k) {
                EXPECT_LT(kind.childKinds[k], own);
                expected[kind.childKinds[k]] = kind.counts[k];
            }
            EXPECT_EQ(family, expected);
            EXPECT_EQ(kinds.kindOf[static_cast<std::size_t>(kind.vertex - 1)], own);
        }
        EXPECT_EQ(kinds.rootKind, kinds.kindOf[static_cast<std::size_t>(root - 1)]);
    }
}
