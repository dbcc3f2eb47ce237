#pragma once
// Whole results of reading, checking, rooting and levelling, as text to
// compare: the engine's procedures against the rules' (literal_foundation.h).
#include "analysis/checks.h"
#include "analysis/rooting.h"
#include "analysis/shape.h"
#include "core/library.h"
#include "literal_foundation.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace foundation_test {

using qm::i32;

// Every call the user would see, in order.
struct EventLog : qm::UserInterface {
    std::vector<std::string> events;

    qm::MessageAnswer showMessage(std::string_view text, std::string_view caption, qm::MessageButtons buttons,
                                  qm::MessageIcon icon) override
    {
        events.push_back("message " + std::string(text) + " / " + std::string(caption) + " "
                         + std::to_string(static_cast<int>(buttons)) + std::to_string(static_cast<int>(icon)));
        return buttons == qm::MessageButtons::YesNo ? qm::MessageAnswer::No : qm::MessageAnswer::Ok;
    }
    void setStatus(std::string_view text) override { events.push_back("status " + std::string(text)); }
    void setProgressMaximum(int maximum) override { events.push_back("maximum " + std::to_string(maximum)); }
    void setProgressPosition(int position) override { events.push_back("position " + std::to_string(position)); }
    void stepProgress(int steps) override
    {
        // Runs of single steps folded, so that a big graph's log stays short.
        if (steps == 1 && !events.empty() && events.back().starts_with("steps "))
            events.back() = "steps " + std::to_string(std::stoll(events.back().substr(6)) + 1);
        else
            events.push_back(steps == 1 ? "steps 1" : "step " + std::to_string(steps));
    }
    void requestTermination() override { events.push_back("terminate"); }
};

// The procedures under test, and the same from the rules.
struct Procedures {
    qm::GraphLibrary (*readLibraryIndex)(std::istream&, const std::string&, qm::UserInterface&);
    qm::Graph (*loadGraph)(std::istream&, std::optional<std::int64_t>, qm::UserInterface&);
    bool (*isSymmetric)(const qm::Graph&);
    bool (*checkTree)(qm::Graph&, qm::UserInterface&);
    void (*rootTree)(qm::Graph&, i32);
    void (*buildLevels)(qm::Graph&);
};

inline const Procedures engine{qm::readLibraryIndex, qm::loadGraph, qm::isSymmetric,
                               qm::checkTree,      qm::rootTree,    qm::buildLevels};
inline const Procedures rules{literal::readLibraryIndex, literal::loadGraph, literal::isSymmetric,
                              literal::checkTree,       literal::rootTree,  literal::buildLevels};

// Graphs above this size are not checked by the rules' quadratic checks.
constexpr i32 quadraticLimit = 2500;

// One line of a transcript: what it is and its values, which for a big
// graph's lists are many.
struct Item {
    std::string label;
    std::vector<std::int64_t> values;
    friend bool operator==(const Item&, const Item&) = default;
};
using Transcript = std::vector<Item>;

template <typename T>
Item item(std::string label, const T& values)
{
    return {std::move(label), std::vector<std::int64_t>(values.begin(), values.end())};
}

// The whole record, field by field.
inline Transcript describe(const qm::Graph& graph)
{
    Transcript fields{
        {"vertexCount, edgeCount, componentCount, cycleRank, root, shape, maxLevelWidth",
         {graph.vertexCount, graph.edgeCount, graph.componentCount, graph.cycleRank, graph.root,
          static_cast<int>(graph.shape), graph.maxLevelWidth}},
        item("foStart", graph.foStart),
        item("foEntries", graph.foEntries),
    };
    std::vector<std::int64_t> rowSizes, records;
    for (std::size_t row = 0; row < graph.levels.size(); ++row)
        rowSizes.push_back(static_cast<std::int64_t>(graph.levels[row].size()));
    fields.push_back(item("levels, row sizes", rowSizes));
    fields.push_back(item("levels, rows one after the other", graph.levels.vertices()));
    for (const qm::Vertex& record : graph.vertices)
        records.insert(records.end(), {record.level, record.height, record.degree});
    fields.push_back(item("vertices: level, height, degree", records));
    return fields;
}

inline std::string shown(const Item& line, std::size_t at)
{
    std::string text = line.label;
    if (line.values.empty() && at == 0)
        return text;
    text += ", from value " + std::to_string(at) + ":";
    for (std::size_t k = at; k < line.values.size() && k < at + 12; ++k)
        text += ' ' + std::to_string(line.values[k]);
    return text + (line.values.size() > at + 12 ? " ..." : "");
}

// Empty when both are the same; else where they first differ (a whole
// description of a big graph would drown the message).
inline std::string difference(const Transcript& ours, const Transcript& theirs)
{
    const Item none{"(nothing)", {}};
    for (std::size_t k = 0; k < std::max(ours.size(), theirs.size()); ++k) {
        const Item& a = k < ours.size() ? ours[k] : none;
        const Item& b = k < theirs.size() ? theirs[k] : none;
        if (a == b)
            continue;
        std::size_t at = 0;
        while (a.label == b.label && at < a.values.size() && at < b.values.size() && a.values[at] == b.values[at])
            ++at;
        return "engine: " + shown(a, at) + "\nrules:  " + shown(b, at);
    }
    return {};
}

inline Transcript eventsOf(EventLog& ui)
{
    Transcript lines;
    for (const std::string& event : ui.events)
        lines.push_back({event, {}});
    ui.events.clear();
    return lines;
}

// What choosing each graph of a library does, step after step: the index
// and its calls, then per entry the record and the calls after loading,
// after the checks, after rooting at 1 and the levels, and after rooting
// again at a few other vertices.
inline Transcript transcript(const std::string& text, const Procedures& p)
{
    Transcript lines;
    auto add = [&](const Transcript& more) { lines.insert(lines.end(), more.begin(), more.end()); };
    EventLog ui;
    std::istringstream indexStream(text);
    const qm::GraphLibrary library = p.readLibraryIndex(indexStream, "test.drg", ui);
    lines.push_back({"count", {library.count}});
    for (const auto& entry : library.entries)
        lines.push_back({"entry " + entry.name + ", position, size", {entry.position.value_or(-1), entry.size}});
    add(eventsOf(ui));

    for (std::size_t k = 0; k < library.entries.size(); ++k) {
        lines.push_back({"graph", {static_cast<std::int64_t>(k) + 1}});
        std::istringstream in(text);
        qm::Graph graph = p.loadGraph(in, library.entries[k].position, ui);
        add(describe(graph));
        add(eventsOf(ui));
        // Above the limit the engine decides alone; the rules root what it
        // accepts.
        const Procedures& checks = graph.vertexCount > quadraticLimit ? engine : p;
        const bool symmetric = checks.isSymmetric(graph);
        lines.push_back({symmetric ? "symmetric" : "asymmetric", {}});
        if (!symmetric)
            continue;
        const bool tree = checks.checkTree(graph, ui);
        lines.push_back({tree ? "a tree" : "no tree", {}});
        add(eventsOf(ui));
        add(describe(graph));
        if (!tree)
            continue;
        const i32 n = graph.vertexCount;
        for (i32 r : {1, n, n / 2 + 1, 1}) {
            p.rootTree(graph, r);
            if (graph.shape == qm::TreeShape::None)
                qm::classifyShape(graph);
            lines.push_back({"rooted at", {r}});
            add(describe(graph));
            p.buildLevels(graph);
            add(describe(graph));
        }
    }
    return lines;
}

inline void expectAsTheRulesRead(const std::string& text)
{
    EXPECT_EQ(difference(transcript(text, engine), transcript(text, rules)), "");
}

} // namespace foundation_test
