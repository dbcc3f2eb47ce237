// A library of a million small graphs: the index holds every one, any of them
// can be chosen, and the batch command lists them all.
#include "robust_support.h"

using namespace robust_test;

namespace {

constexpr i32 graphCount = 1'000'000;

// Graph k is "G<k>": one vertex for odd k, two joined vertices for even k.
std::string millionGraphs()
{
    std::string text = std::to_string(graphCount) + "\n";
    text.reserve(static_cast<std::size_t>(graphCount) * 24);
    for (i32 k = 1; k <= graphCount; ++k) {
        if (k > 1)
            text += "* " + std::to_string(k - 1) + "\n";
        text += "G" + std::to_string(k) + (k % 2 == 1 ? " 1\n0\n" : " 2\n2 0 1 0\n");
    }
    return text;
}

class MillionGraphs : public RobustTest {
protected:
    static void SetUpTestSuite() { text_ = new std::string(millionGraphs()); }
    static void TearDownTestSuite()
    {
        delete text_;
        text_ = nullptr;
    }
    void SetUp() override
    {
        RobustTest::SetUp();
        path = at("million.drg");
        writeFile(path, *text_);
    }

    static std::string* text_;
    std::string path;
};

std::string* MillionGraphs::text_ = nullptr;

TEST_F(MillionGraphs, TheIndexHoldsEveryGraph)
{
    RecordingInterface ui;
    const qm::GraphLibrary library = qm::readLibraryIndex(path, ui);
    ASSERT_EQ(library.count, graphCount);
    ASSERT_EQ(library.entries.size(), static_cast<std::size_t>(graphCount));
    EXPECT_EQ(ui.progressMaximum, graphCount);
    EXPECT_EQ(ui.stepsTaken, graphCount);
    for (i32 k = 1; k <= graphCount; ++k) {
        const qm::LibraryEntry& entry = library.entries[static_cast<std::size_t>(k - 1)];
        if (entry.name != "G" + std::to_string(k) || entry.size != (k % 2 == 1 ? 1 : 2) || !entry.position) {
            ADD_FAILURE() << "entry " << k << ": " << entry.name << " of size " << entry.size;
            return;
        }
    }
}

TEST_F(MillionGraphs, TheFirstMiddleAndLastGraphsCanBeChosen)
{
    qm::Workspace workspace;
    RecordingInterface ui;
    ASSERT_EQ(qm::openLibrary(workspace, path, ui), 1);
    for (i32 entry : {1, graphCount / 2, graphCount - 1, graphCount}) {
        SCOPED_TRACE(entry);
        ASSERT_EQ(qm::chooseGraph(workspace, 1, entry, ui), qm::ChooseOutcome::Accepted);
        EXPECT_EQ(workspace.graph(1).vertexCount, entry % 2 == 1 ? 1 : 2);
        EXPECT_EQ(workspace.graph(1).shape, entry % 2 == 1 ? qm::TreeShape::Point : qm::TreeShape::Chain);
    }
}

TEST_F(MillionGraphs, TheBatchCommandListsThemAll)
{
    std::string expected;
    expected.reserve(static_cast<std::size_t>(graphCount) * 20);
    for (i32 k = 1; k <= graphCount; ++k)
        expected += std::to_string(k) + "\tG" + std::to_string(k) + (k % 2 == 1 ? "\t1\n" : "\t2\n");
    const BatchResult list = runBatch({"list", path}, folder);
    EXPECT_EQ(list.code, 0);
    EXPECT_EQ(list.err, "");
    EXPECT_TRUE(list.out == expected) << "the listing differs from the library (" << list.out.size()
                                      << " bytes against " << expected.size() << ")";
}

} // namespace
