/*
 * Checks what happens when an operation runs out of memory. qm::guardMemory runs a callable and
 * returns true when it finishes; for std::bad_alloc or qm::OutOfMemory it shows one box, then asks
 * the program to end and returns false. Other exceptions leave it untouched. OrderRecorder notes
 * the state of the request at each box, because the final state alone could not show which came
 * first.
 */
#include "core/memory.h"
#include "core/messages.h"
#include "recording_interface.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>

namespace {

// Records whether termination had already been asked for when a box showed.
struct OrderRecorder : RecordingInterface {
    // Has one element for each box, so a comparison with a single false proves both that one box
    // was shown and that the request came after it.
    std::vector<bool> terminationBeforeMessage;
    qm::MessageAnswer showMessage(std::string_view text, std::string_view caption, qm::MessageButtons buttons,
                                  qm::MessageIcon icon) override
    {
        // The flag is read before the call is passed on to the base, which keeps the message
        // itself.
        terminationBeforeMessage.push_back(terminationRequested);
        return RecordingInterface::showMessage(text, caption, buttons, icon);
    }
};

// work has to throw; text and caption are the words that the box must then show.
struct MemoryCase {
    const char* label;
    std::function<void()> work;
    std::string text, caption;
};

// bad_array_new_length derives from bad_alloc and gets the same words. The last two rows share
// their text and differ in the caption, so both parts must be taken from the exception.
const MemoryCase memoryCases[] = {
    {"bad_alloc", [] { throw std::bad_alloc(); }, "No Memory!!", "Error!!"},
    {"bad_array_new_length", [] { throw std::bad_array_new_length(); }, "No Memory!!", "Error!!"},
    {"common words", [] { throw qm::OutOfMemory{}; }, "No Memory!!", "Error!!"},
    {"Point pattern words", [] { throw qm::OutOfMemory{qm::text::noMemoryShort, qm::text::fatalErrorCaption}; },
     "No Memory!", "Fatal Error!"},
    {"words of another solution", [] { throw qm::OutOfMemory{qm::text::noMemoryShort, qm::text::errorCaption}; },
     "No Memory!", "Error"},
};

class GuardMemoryCases : public ::testing::TestWithParam<MemoryCase> {};

TEST_P(GuardMemoryCases, ShowsItsWordsThenAsksToEnd)
{
    const MemoryCase& c = GetParam();
    OrderRecorder ui;
    bool after = false;
    const bool finished = qm::guardMemory(ui, [&] {
        c.work();
        // Reached only if work returns, so it stays false when the exception leaves the callable.
        after = true;
    });
    EXPECT_FALSE(finished);
    EXPECT_FALSE(after) << "the operation does not go on";
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, c.text);
    EXPECT_EQ(ui.messages[0].caption, c.caption);
    EXPECT_EQ(ui.messages[0].buttons, qm::MessageButtons::Ok);
    EXPECT_EQ(ui.messages[0].icon, qm::MessageIcon::None);
    EXPECT_TRUE(ui.terminationRequested);
    EXPECT_EQ(ui.terminationBeforeMessage, std::vector<bool>{false}) << "the box comes first";
}

INSTANTIATE_TEST_SUITE_P(Thrown, GuardMemoryCases, ::testing::ValuesIn(memoryCases), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.label; *p != '\0'; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

TEST(GuardMemory, WorkThatFinishesShowsNothing)
{
    RecordingInterface ui;
    int runs = 0;
    // A callable that finishes is run once, not tried again.
    EXPECT_TRUE(qm::guardMemory(ui, [&] { ++runs; }));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_FALSE(ui.terminationRequested);
}

TEST(GuardMemory, OtherErrorsPassThrough)
{
    RecordingInterface ui;
    // Only a lack of memory is turned into a box; the caller still has to handle a runtime_error.
    EXPECT_THROW(qm::guardMemory(ui, [] { throw std::runtime_error("disk"); }), std::runtime_error);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_FALSE(ui.terminationRequested);
}

TEST(ReportOutOfMemory, CommonConvention)
{
    OrderRecorder ui;
    // Called without an exception, the report uses the same words as a plain bad_alloc and keeps
    // the same order.
    qm::reportOutOfMemory(ui);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "No Memory!!");
    EXPECT_EQ(ui.messages[0].caption, "Error!!");
    EXPECT_EQ(ui.messages[0].buttons, qm::MessageButtons::Ok);
    EXPECT_EQ(ui.messages[0].icon, qm::MessageIcon::None);
    EXPECT_TRUE(ui.terminationRequested);
    EXPECT_EQ(ui.terminationBeforeMessage, std::vector<bool>{false});
}

} // namespace
