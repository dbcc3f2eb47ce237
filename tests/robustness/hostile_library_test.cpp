// Library files as other programs, editors and colleagues write them: opened
// and every graph chosen, as a user would. Each gives a clear outcome: the
// graphs the index found, and per graph accepted or which warning.
#include "robust_support.h"

#include "core/messages.h"
#include "foundation_transcript.h"

#include <functional>
#include <random>

using namespace robust_test;
using qm::ChooseOutcome;
using qm::TreeShape;

namespace {

constexpr auto accepted = ChooseOutcome::Accepted;
constexpr auto asymmetric = ChooseOutcome::Asymmetric;
constexpr auto notATree = ChooseOutcome::NotATree;

// Seeded random bytes with no "*" among them, the first one no digit, sign
// or blank.
std::string garbage(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(random() & 0xFF);
        if (c == '*')
            c = '#';
    }
    bytes[0] = '\xFF';
    return bytes;
}

const std::vector<Entry> pathAndStar{{"Path3", chain(3)}, {"Star4", star(4)}};

struct HostileCase {
    std::string name;
    // Made only when the case runs: some are megabytes long.
    std::function<std::string()> bytes;
    std::vector<std::string> names; // what the index found
    std::vector<ChooseOutcome> outcomes;
    std::vector<TreeShape> shapes; // None for a rejected graph
    int errorInDataBoxes = 0;
    i32 count = -1; // the count token kept; -1: as many as the names found
};

void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

std::vector<HostileCase> hostileCases()
{
    using namespace std::string_literals;
    const std::string name19(19, 'x');
    const std::string longCyrillic = "ДлинноеДерево"; // 13 letters, 26 bytes
    const auto none = TreeShape::None;
    const auto point = TreeShape::Point;
    const auto pathStarShapes = std::vector<TreeShape>{TreeShape::Chain, TreeShape::Star};
    return {
        {"BinaryGarbage", [] { return garbage(64 * 1024, 1); }, {}, {}, {}},
        {"GarbageInTheListsOfTheFirstGraph",
         [] { return "2\nA 3\n" + garbage(4096, 2) + "\n* 1\nB 2\n2 0 1 0\n"; }, {"A", "B"},
         {notATree, accepted}, {none, TreeShape::Chain}},
        {"GarbageAfterTheLastGraph", [] { return libraryText(pathAndStar) + garbage(4096, 3); },
         {"Path3", "Star4"}, {accepted, accepted}, pathStarShapes},
        {"NulBytesInsideNames", [] { return "2\n\0\0A 1 0\n* 1\nB\0 1 0\n"s; }, {"\0\0A"s, "B\0"s},
         {accepted, accepted}, {point, point}},
        {"Utf8ByteOrderMark", [] { return "\xEF\xBB\xBF" + libraryText(pathAndStar, "\r\n"); },
         {"Path3", "Star4"}, {accepted, accepted}, pathStarShapes},
        {"HalfAByteOrderMark", [] { return "\xEF\xBB" + libraryText(pathAndStar); }, {}, {}, {}},
        {"CountOfTwoToTheThirtyFirstMinusOne", [] { return "2147483647\nA 1 0\n* 1\nB 1 0\n"s; }, {"A", "B"},
         {accepted, accepted}, {point, point}, 0, 2147483647},
        {"CountOfTwoToTheThirtyFirst", [] { return "2147483648\nA 1 0\n"s; }, {}, {}, {}},
        {"CountOfMinusTwoToTheThirtyFirst", [] { return "-2147483648\nA 1 0\n"s; }, {}, {}, {}},
        {"SizeOfTwoToTheThirtyFirstMinusOne", [] { return "1\nBig 2147483647\n2 0 1 0\n"s; }, {"Big"},
         {notATree}, {none}},
        {"NeighbourTwoToTheThirtyFirstMinusOne", [] { return "1\nBig 2147483647\n2147483647 0\n"s; }, {"Big"},
         {asymmetric}, {none}},
        {"SizeOfTwoToTheThirtyFirst", [] { return "1\nBig 2147483648\n2 0 1 0\n"s; }, {"Big"}, {notATree},
         {none}, 1},
        {"NameOfThreeMegabytes", [] { return "2\n" + std::string(3 << 20, 'x') + " 1\n0\n* 1\nB 1 0\n"; },
         {name19, "B"}, {accepted, accepted}, {point, point}},
        {"BlanksOfFourMegabytes",
         [] { return "2" + std::string(4 << 20, ' ') + "\nA 1 0 *" + std::string(4 << 20, '\t') + "1 B 1 0"; },
         {"A", "B"}, {accepted, accepted}, {point, point}},
        {"CountWithAMillionLeadingZeros", [] { return std::string(1'000'000, '0') + "1\nA 1 0\n"; }, {"A"},
         {accepted}, {point}},
        {"StarOf300000VerticesOnOneLine", [] { return libraryText({{"Wide", star(300'000)}}); }, {"Wide"},
         {accepted}, {TreeShape::Star}},
        {"ChainOf200000VerticesOnOneLine", [] { return libraryText({{"Long", chain(200'000)}}); }, {"Long"},
         {accepted}, {TreeShape::Chain}},
        {"Utf8Names", [=] { return "2\nДерево 1 0\n* 1\n" + longCyrillic + " 1 0\n"; },
         {"Дерево", longCyrillic.substr(0, 19)}, {accepted, accepted}, {point, point}},
        {"Latin1Names", [] { return "1\n\xC1rbol\xE9 2\n2 0 1 0\n"s; }, {"\xC1rbol\xE9"}, {accepted},
         {TreeShape::Chain}},
        {"CrLfLineEnds", [] { return libraryText(pathAndStar, "\r\n"); }, {"Path3", "Star4"},
         {accepted, accepted}, pathStarShapes},
        {"CrOnlyLineEnds", [] { return libraryText(pathAndStar, "\r"); }, {"Path3", "Star4"},
         {accepted, accepted}, pathStarShapes},
        {"MixedLineEnds", [] { return "2\r\nPath3 3\r2 0 1 3 0 2 0\n* 1\r\rStar4 4\n\r2 3 4 0 1 0 1 0 1 0"s; },
         {"Path3", "Star4"}, {accepted, accepted}, pathStarShapes},
        {"NothingButSeparators", [] { return "3\n" + std::string(10'000, '*'); }, {std::string(19, '*')},
         {notATree}, {none}, 1, 3},
    };
}

class HostileLibrary : public RobustTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileLibrary, GivesTheGraphsItHoldsAndAnOutcomeForEach)
{
    const HostileCase& c = GetParam();
    const std::string path = at("library.drg");
    writeFile(path, c.bytes());
    RecordingInterface ui;
    const Opened opened = openAndChooseAll(path, ui);

    std::vector<std::string> names;
    for (const auto& entry : opened.library.entries)
        names.push_back(entry.name);
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(opened.library.count, c.count < 0 ? static_cast<i32>(c.names.size()) : c.count);
    EXPECT_EQ(opened.outcomes, c.outcomes);
    EXPECT_EQ(opened.shapes, c.shapes);
    int boxes = 0;
    for (const auto& message : ui.messages) {
        EXPECT_EQ(message.caption, qm::text::errorInDataCaption) << "no other box comes from reading";
        ++boxes;
    }
    EXPECT_EQ(boxes, c.errorInDataBoxes);
    EXPECT_FALSE(ui.terminationRequested);
}

// The same bytes read, checked, rooted and levelled as the rules state it:
// the same index, records, messages and progress.
TEST_P(HostileLibrary, IsReadAndChosenAsTheRulesState)
{
    foundation_test::expectAsTheRulesRead(GetParam().bytes());
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileLibrary, ::testing::ValuesIn(hostileCases()),
                         [](const auto& info) { return info.param.name; });

// Every library kept with the sources (fixtures and samples) opens, and every
// graph in it is either refused or a soundly rooted tree.
TEST(LibraryFixtures, EveryGraphIsAcceptedSoundlyOrRefused)
{
    int libraries = 0;
    for (const char* folder : {QM_TEST_DATA_DIR, QM_SAMPLE_DATA_DIR}) {
        if (!fs::is_directory(folder))
            continue;
        for (const auto& file : fs::directory_iterator(folder)) {
            if (file.path().extension() != ".drg")
                continue;
            SCOPED_TRACE(file.path().string());
            RecordingInterface ui;
            const Opened opened = openAndChooseAll(file.path().string(), ui);
            EXPECT_EQ(opened.outcomes.size(), opened.library.entries.size());
            ++libraries;
        }
    }
    EXPECT_GT(libraries, 0);
}

// Line ends written by other systems' editors read like line feeds.
TEST(LibraryFixtures, CrOnlyAndCrLfFilesMatchTheWorkedExample)
{
    for (const char* name : {"two_graphs_crlf.drg", "two_graphs_cr_only.drg"}) {
        SCOPED_TRACE(name);
        RecordingInterface ui;
        const Opened opened = openAndChooseAll(std::string(QM_TEST_DATA_DIR) + "/" + name, ui);
        ASSERT_EQ(opened.library.count, 2);
        EXPECT_EQ(opened.library.entries[0].name, "Path3");
        EXPECT_EQ(opened.library.entries[1].name, "Star4");
        EXPECT_EQ(opened.shapes, (std::vector<TreeShape>{TreeShape::Chain, TreeShape::Star}));
    }
}

} // namespace
