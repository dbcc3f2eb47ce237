// Converting between formats: whole small outputs, round trips that keep
// every vertex's number, graphs that are no trees, and failures that write
// nothing and leave an existing output alone.
#include "commands/convert.h"
#include "commands/slots.h"
#include "core/graph_file_error.h"
#include "formats_support.h"
#include "recording_interface.h"

#include <cstdio>
#include <map>
#include <random>

#include <sys/stat.h>

namespace {

using namespace formats_test;

const std::string twoTrees = "2\nPath3 3\n2 0 1 3 0 2 0\n* 1\nStar4 4\n2 3 4 0 1 0 1 0 1 0\n";

class Convert : public FolderTest {
protected:
    // Converts `request` with `standardInput` as standard input; what went to
    // standard output is kept in `out`.
    qm::ConvertOutcome convert(qm::ConvertRequest request, const std::string& standardInput = {})
    {
        std::istringstream in(standardInput);
        std::ostringstream printed;
        auto outcome = qm::convertGraphs(request, in, printed);
        out = printed.str();
        return outcome;
    }
    // Converts text given as input to the format named, and back.
    std::string convertText(const std::string& text, qm::GraphFormat to, qm::ReadOptions read = {})
    {
        qm::ConvertRequest request;
        request.inputs = {"-"};
        request.read = read;
        request.to = to;
        convert(request, text);
        return out;
    }
    // The library the file opens as: names and sorted lists.
    std::pair<std::vector<std::string>, std::vector<Adjacency>> libraryOf(const std::string& path)
    {
        qm::Workspace workspace;
        RecordingInterface ui;
        qm::OpenOptions options;
        options.streams = true;
        EXPECT_EQ(qm::openLibraryInto(workspace, 1, path, options, ui), "");
        std::pair<std::vector<std::string>, std::vector<Adjacency>> library;
        for (i32 entry = 1; entry <= workspace.library(1).count; ++entry) {
            library.first.push_back(workspace.library(1).entries[static_cast<std::size_t>(entry - 1)].name);
            qm::chooseGraph(workspace, 1, entry, ui);
            library.second.push_back(sortedListsOf(workspace.graph(1)));
        }
        return library;
    }

    std::string out;
};

TEST_F(Convert, EveryFormatWritten)
{
    const struct {
        qm::GraphFormat to;
        std::string expected;
    } cases[] = {
        {qm::GraphFormat::Drg, "2\nPath3 3\n2 0\n1 3 0\n2 0\n* 2\nStar4 4\n2 3 4 0\n1 0\n1 0\n1 0\n*\n"},
        {qm::GraphFormat::Graph6, "Bg\nCs\n"},
        {qm::GraphFormat::Sparse6, ":Bd\n:Ccf\n"},
        {qm::GraphFormat::Edges, "1 2\n2 3\n\n1 2\n1 3\n1 4\n"},
        {qm::GraphFormat::Dot, "graph \"Path3\" {\n  root=1;\n  ordering=out;\n  1 -- 2;\n  2 -- 3;\n}\n"
                               "graph \"Star4\" {\n  root=1;\n  ordering=out;\n  1 -- 2;\n  1 -- 3;\n  1 -- 4;\n}\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qm::formatName(c.to));
        EXPECT_EQ(convertText(twoTrees, c.to), c.expected);
    }
}

// A tree is written from vertex 1, each edge parent first; a graph that is
// no tree has no root and each edge from its smaller end.
TEST_F(Convert, DotNamesTheRootOfATree)
{
    const struct {
        const char* what;
        std::string edges;
        std::string expected;
    } cases[] = {
        {"a tree with vertex 1 a leaf", "3 1\n3 2\n4 3\n",
         "graph \"G1\" {\n  root=1;\n  ordering=out;\n  1 -- 3;\n  3 -- 2;\n  3 -- 4;\n}\n"},
        {"one vertex", "1\n", "graph \"G1\" {\n  root=1;\n  ordering=out;\n  1;\n}\n"},
        {"a cycle", "1 2\n2 3\n3 1\n", "graph \"G1\" {\n  1 -- 2;\n  1 -- 3;\n  2 -- 3;\n}\n"},
        {"a forest", "2 1\n4\n", "graph \"G1\" {\n  1 -- 2;\n  3;\n  4;\n}\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(convertText(c.edges, qm::GraphFormat::Dot, {qm::GraphFormat::Edges, 1}), c.expected);
    }
}

TEST_F(Convert, NamesWhereTheInputHasNone)
{
    EXPECT_EQ(convertText("Bg\n", qm::GraphFormat::Drg), "1\nG1 3\n2 0\n1 3 0\n2 0\n*\n");
    qm::ConvertRequest request;
    request.inputs = {"-"};
    request.namePrefix = "Eighteen_Letters_X";
    convert(request, "@\n@\n@\n@\n@\n@\n@\n@\n@\n@\n");
    EXPECT_TRUE(out.starts_with("10\nEighteen_Letters_X1 1\n")) << out;
    EXPECT_TRUE(out.ends_with("\nEighteen_Letters_X1 1\n0\n*\n")) << "entry 10 cut to 19 characters";
    request.namePrefix = "two words";
    EXPECT_THROW(convert(request, "@\n"), qm::GraphFileError);
}

// Graph6 numbers vertices from 0: vertex i of a library is vertex i - 1 there.
TEST_F(Convert, LibrariesRoundTripThroughGraph6AndSparse6)
{
    std::mt19937 random(5);
    std::vector<Entry> entries;
    for (const i32 n : {1, 2, 3, 10, 63, 100, 1000, 10000})
        entries.push_back({"Random" + std::to_string(n), test_trees::randomTree(n, random)});
    writeFile(at("random.drg"), libraryText(entries));
    std::vector<std::string> libraries = {at("random.drg")};
    for (const char* sample : {"examples.drg", "shapes.drg", "two_graphs.drg"})
        libraries.push_back(std::string(QM_SAMPLE_DATA_DIR) + "/" + sample);
    for (const std::string& library : libraries) {
        const auto original = libraryOf(library);
        for (const char* middle : {"middle.g6", "middle.s6"}) {
            SCOPED_TRACE(library + " through " + middle);
            qm::ConvertRequest there;
            there.inputs = {library};
            there.output = at(middle);
            convert(there);
            qm::ConvertRequest back;
            back.inputs = {at(middle)};
            back.output = at("back.drg");
            convert(back);
            const auto result = libraryOf(at("back.drg"));
            EXPECT_EQ(result.second, original.second);
            EXPECT_EQ(result.first.size(), original.first.size());
        }
        qm::ConvertRequest copy;
        copy.inputs = {library};
        copy.output = at("copy.drg");
        convert(copy);
        EXPECT_EQ(libraryOf(at("copy.drg")), original) << "a library keeps its names";
    }
}

TEST_F(Convert, GraphsThatAreNotTreesAreKeptOrSkipped)
{
    // A triangle, a path, two components, a path.
    const std::string input = "Bw\nBg\nCK\nBg\n";
    writeFile(at("in.g6"), input);
    qm::ConvertRequest request;
    request.inputs = {at("in.g6")};
    request.to = qm::GraphFormat::Graph6;
    auto outcome = convert(request);
    EXPECT_EQ(out, input);
    EXPECT_EQ(outcome.written, 4);
    EXPECT_EQ(outcome.notTrees, 2);
    EXPECT_EQ(outcome.notTreePlaces, (std::vector<std::string>{at("in.g6") + ":1", at("in.g6") + ":3"}));
    request.treesOnly = true;
    outcome = convert(request);
    EXPECT_EQ(out, "Bg\nBg\n");
    EXPECT_EQ(outcome.written, 2);
    EXPECT_EQ(outcome.notTrees, 2);
}

TEST_F(Convert, ListsThatDoNotAgreeStayInALibrary)
{
    const std::string rejected = std::string(QM_SAMPLE_DATA_DIR) + "/rejected.drg";
    qm::ConvertRequest request;
    request.inputs = {rejected};
    request.output = at("out.s6");
    try {
        convert(request);
        ADD_FAILURE() << "converted";
    } catch (const qm::GraphFileError& error) {
        EXPECT_EQ(std::string(error.what()),
                  rejected + ":2: the graph's lists do not agree both ways (each neighbour named as often from either "
                             "end), which only a library (drg) holds; --trees-only leaves such graphs out");
    }
    EXPECT_EQ(contents(), std::vector<std::string>{});
    request.output = at("out.drg");
    const auto outcome = convert(request);
    EXPECT_EQ(outcome.written, 6);
    EXPECT_EQ(outcome.notTrees, 6);
    request.treesOnly = true;
    request.output = at("none.s6");
    EXPECT_EQ(convert(request).written, 0);
    EXPECT_EQ(readFile(at("none.s6")), "");
}

// A malformed line anywhere: nothing is written, an existing output keeps
// what it held, and no temporary file is left.
TEST_F(Convert, MalformedInputWritesNothing)
{
    const struct {
        const char* file;
        std::string text;
        std::string problem;
    } cases[] = {
        {"bad.g6", "Bg\nBg\nBgg\n", ":3: a graph6 line of 3 vertices has 2 characters, this one 3"},
        {"bad.s6", ":Bd\n:B\x7f\n", ":2: a byte (code 127) at column 3 belongs to no graph6 or sparse6 line"},
        {"bad.el", "1 2\n\n1 2\n2 three\n", ":4: 'three' is not a vertex number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        writeFile(at(c.file), c.text);
        writeFile(at("out.drg"), "old");
        qm::ConvertRequest request;
        request.inputs = {at(c.file)};
        request.output = at("out.drg");
        try {
            convert(request);
            ADD_FAILURE() << "converted";
        } catch (const qm::GraphFileError& error) {
            EXPECT_EQ(std::string(error.what()), at(c.file) + c.problem);
        }
        EXPECT_EQ(readFile(at("out.drg")), "old");
        EXPECT_EQ(contents(), (std::vector<std::string>{c.file, "out.drg"}));
        fs::remove(at(c.file));
    }
}

TEST_F(Convert, TheCountIsRightForAStreamAndAnOutputIsReplacedWhole)
{
    // 60000 entries are megabytes: the count stands on a line kept for it.
    std::string input;
    for (int k = 0; k < 60000; ++k)
        input += "Cs\n";
    writeFile(at("out.drg"), "old");
    ::chmod(at("out.drg").c_str(), 0640);
    qm::ConvertRequest request;
    request.inputs = {"-"};
    request.output = at("out.drg");
    const auto outcome = convert(request, input);
    EXPECT_EQ(outcome.written, 60000);
    const std::string written = readFile(at("out.drg"));
    EXPECT_TRUE(written.starts_with("60000     \nG1 4\n2 3 4 0\n")) << written.substr(0, 40);
    EXPECT_TRUE(written.ends_with("* 60000\nG60000 4\n2 3 4 0\n1 0\n1 0\n1 0\n*\n"));
    struct stat status {};
    ASSERT_EQ(::stat(at("out.drg").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u) << "an existing output keeps its permissions";
    EXPECT_EQ(contents(), std::vector<std::string>{"out.drg"});
}

TEST_F(Convert, SeveralInputsMakeOneLibrary)
{
    writeFile(at("a.drg"), twoTrees);
    writeFile(at("b.el"), "0 1\n");
    qm::ConvertRequest request;
    request.inputs = {at("a.drg"), "-", at("b.el")};
    request.read.base = 0;
    const auto outcome = convert(request, ":Bd\n");
    EXPECT_EQ(outcome.written, 4);
    EXPECT_EQ(libraryOf(at("a.drg")).first.size(), 2u);
    writeFile(at("all.drg"), out);
    EXPECT_EQ(libraryOf(at("all.drg")).first, (std::vector<std::string>{"Path3", "Star4", "G3", "G4"}));
}

TEST_F(Convert, ALibraryCountingMoreThanItHoldsIsNoted)
{
    qm::ConvertRequest request;
    request.inputs = {"-"};
    const auto outcome = convert(request, "5\nA 1 0\n");
    EXPECT_EQ(outcome.written, 1);
    EXPECT_EQ(outcome.notes, std::vector<std::string>{"standard input: its count claims 4 more graphs than the file holds"});
}

TEST_F(Convert, GraphsAFormatCannotHoldStopTheConversion)
{
    qm::ConvertRequest request;
    request.inputs = {"-"};
    request.to = qm::GraphFormat::Graph6;
    try {
        convert(request, "2\nA 1 0\n* 2\nLoop 2\n1 2 0\n1 0\n");
        ADD_FAILURE() << "converted";
    } catch (const qm::GraphFileError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "standard input:4: cannot be written as graph6: vertex 1 is its own neighbour, which graph6 cannot "
                  "hold");
    }
    request.to = qm::GraphFormat::Edges;
    EXPECT_THROW(convert(request, "1\nEmpty 0\n"), qm::GraphFileError);
    EXPECT_EQ(out, "");
}

// Reading and writing go on side by side; still the failure told is the
// first in the order of the inputs.
TEST_F(Convert, TheFirstFailureIsTold)
{
    writeFile(at("loop.drg"), "2\nA 1 0\n* 2\nLoop 2\n1 2 0\n1 0\n");
    writeFile(at("bad.g6"), "Bg\nB!\n");
    qm::ConvertRequest request;
    request.inputs = {at("loop.drg"), at("bad.g6")};
    request.output = at("out.g6");
    for (int round = 0; round < 20; ++round) {
        try {
            convert(request);
            ADD_FAILURE() << "converted";
        } catch (const qm::GraphFileError& error) {
            EXPECT_EQ(std::string(error.what()), at("loop.drg") + ":4: cannot be written as graph6: vertex 1 is "
                                                                  "its own neighbour, which graph6 cannot hold");
        }
    }
    EXPECT_EQ(contents(), (std::vector<std::string>{"bad.g6", "loop.drg"}));
}

TEST_F(Convert, AStopWritesNothing)
{
    writeFile(at("out.drg"), "old");
    qm::ConvertRequest request;
    request.inputs = {"-"};
    request.output = at("out.drg");
    std::istringstream in("Bg\n");
    std::ostringstream printed;
    std::stop_source stop;
    stop.request_stop();
    EXPECT_TRUE(qm::convertGraphs(request, in, printed, stop.get_token()).stopped);
    EXPECT_EQ(readFile(at("out.drg")), "old");
    EXPECT_EQ(contents(), std::vector<std::string>{"out.drg"});
}

TEST_F(Convert, TheOutputFormatComesFromTheName)
{
    qm::ConvertRequest request;
    request.inputs = {"-"};
    request.output = at("trees.graph6");
    EXPECT_THROW(convert(request, "Bg\n"), qm::GraphFileError);
    request.output = at("trees.el");
    convert(request, "Bg\n");
    EXPECT_EQ(readFile(at("trees.el")), "1 2\n2 3\n");
    request.output = "/dev/null";
    request.to = qm::GraphFormat::Sparse6;
    convert(request, "Bg\n");
}

// What nauty's own generator writes converts into the trees it counts.
TEST_F(Convert, AllTreesOfTenVerticesFromNautysGenerator)
{
    const std::string generated = at("trees10.s6");
    const std::string command = "nauty-gentreeg -q 10 > '" + generated + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0)
        GTEST_SKIP() << "nauty-gentreeg is not installed";
    qm::ConvertRequest request;
    request.inputs = {generated};
    request.output = at("trees10.drg");
    const auto outcome = convert(request);
    EXPECT_EQ(outcome.written, 106);
    EXPECT_EQ(outcome.notTrees, 0);
    qm::Workspace workspace;
    RecordingInterface ui;
    ASSERT_EQ(qm::openLibraryInto(workspace, 1, at("trees10.drg"), {}, ui), "");
    ASSERT_EQ(workspace.library(1).count, 106);
    for (i32 entry = 1; entry <= 106; ++entry)
        EXPECT_EQ(qm::chooseGraph(workspace, 1, entry, ui), qm::ChooseOutcome::Accepted) << entry;
}

// networkx reads the lines written here as the same graphs, vertex i - 1 for
// vertex i.
TEST_F(Convert, NetworkxReadsWhatIsWritten)
{
    if (std::system("python3 -c 'import networkx' 2>/dev/null") != 0)
        GTEST_SKIP() << "python3-networkx is not installed";
    std::mt19937 random(11);
    std::vector<Entry> entries;
    for (const i32 n : {1, 2, 5, 64, 300, 2000})
        entries.push_back({"T" + std::to_string(n), test_trees::randomTree(n, random)});
    writeFile(at("read.py"), "import sys, networkx as nx\n"
                             "for g in nx.read_graph6(sys.argv[1]) if sys.argv[2] == 'g6' else nx.read_sparse6(sys.argv[1]):\n"
                             "    print(g.number_of_nodes(), ' '.join(f'{u},{v}' for u, v in g.edges()))\n");
    for (const char* format : {"g6", "s6"}) {
        SCOPED_TRACE(format);
        // networkx reads graph6 bit by bit in Python: the big tree in sparse6 only.
        if (std::string(format) == "s6")
            entries.push_back({"T10000", test_trees::randomTree(10000, random)});
        writeFile(at("trees.drg"), libraryText(entries));
        const auto original = libraryOf(at("trees.drg"));
        qm::ConvertRequest request;
        request.inputs = {at("trees.drg")};
        request.output = at(std::string("trees.") + format);
        convert(request);
        const std::string command = "python3 '" + at("read.py") + "' '" + request.output + "' " + format + " > '"
                                    + at("edges.txt") + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        std::istringstream lines(readFile(at("edges.txt")));
        std::vector<Adjacency> read;
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            std::size_t n = 0;
            words >> n;
            Adjacency lists(n);
            for (std::string edge; words >> edge;) {
                const auto comma = edge.find(',');
                const i32 u = std::stoi(edge.substr(0, comma)) + 1, v = std::stoi(edge.substr(comma + 1)) + 1;
                lists[static_cast<std::size_t>(u - 1)].push_back(v);
                lists[static_cast<std::size_t>(v - 1)].push_back(u);
            }
            read.push_back(sortedLists(lists));
        }
        EXPECT_EQ(read, original.second);
    }
}

} // namespace

namespace {

// Where `dot -Tplain` puts each vertex of each graph of a file, in order.
std::vector<std::map<i32, std::pair<double, double>>> dotPlaces(const std::string& plain)
{
    std::vector<std::map<i32, std::pair<double, double>>> graphs;
    std::istringstream lines(plain);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "graph")
            graphs.emplace_back();
        if (kind != "node" || graphs.empty())
            continue;
        i32 v = 0;
        double x = 0, y = 0;
        words >> v >> x >> y;
        graphs.back()[v] = {x, y};
    }
    return graphs;
}

// Graphviz's dot draws each tree written from vertex 1: every vertex below
// its parent (in -Tplain, y grows upwards), so the root on top, each level on
// one line, and each vertex's children left to right in its list's order.
TEST_F(Convert, DotDrawsEachTreeFromVertexOne)
{
    if (std::system("dot -V 2>/dev/null") != 0)
        GTEST_SKIP() << "Graphviz (dot) is not installed";
    std::mt19937 random(5);
    std::vector<Entry> entries;
    for (const i32 n : {1, 2, 3, 8, 30, 120, 400})
        entries.push_back({"T" + std::to_string(n), test_trees::randomTree(n, random)});
    writeFile(at("trees.drg"), libraryText(entries));
    qm::ConvertRequest request;
    request.inputs = {at("trees.drg")};
    request.output = at("trees.dot");
    convert(request);
    const std::string command = "dot -Tplain '" + request.output + "' > '" + at("trees.plain") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const auto graphs = dotPlaces(readFile(at("trees.plain")));
    ASSERT_EQ(graphs.size(), entries.size());
    for (std::size_t k = 0; k < entries.size(); ++k) {
        SCOPED_TRACE(entries[k].name);
        const Adjacency& lists = entries[k].lists;
        const auto& places = graphs[k];
        ASSERT_EQ(places.size(), lists.size());
        const double rootY = places.at(1).second;
        // Breadth first from vertex 1: each vertex's level and parent.
        std::vector<i32> level(lists.size() + 1, -1), parent(lists.size() + 1, 0);
        std::vector<i32> order{1};
        level[1] = 0;
        for (std::size_t head = 0; head < order.size(); ++head) {
            const i32 v = order[head];
            std::vector<i32> children;
            for (const i32 w : lists[static_cast<std::size_t>(v - 1)])
                if (level[static_cast<std::size_t>(w)] < 0) {
                    level[static_cast<std::size_t>(w)] = level[static_cast<std::size_t>(v)] + 1;
                    parent[static_cast<std::size_t>(w)] = v;
                    order.push_back(w);
                    children.push_back(w);
                }
            for (std::size_t c = 1; c < children.size(); ++c)
                EXPECT_LT(places.at(children[c - 1]).first, places.at(children[c]).first) << "children of " << v;
        }
        std::map<i32, double> levelY;
        for (i32 v = 2; v <= static_cast<i32>(lists.size()); ++v) {
            EXPECT_LT(places.at(v).second, rootY) << "vertex " << v << " is not below the root";
            EXPECT_LT(places.at(v).second, places.at(parent[static_cast<std::size_t>(v)]).second)
                << "vertex " << v << " is not below its parent";
            const auto [line, first] = levelY.emplace(level[static_cast<std::size_t>(v)], places.at(v).second);
            EXPECT_DOUBLE_EQ(line->second, places.at(v).second) << "vertex " << v << " is off its level's line";
        }
    }
}

} // namespace
