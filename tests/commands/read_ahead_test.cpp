// Reading ahead with threads that prepare the batches: the batches reach
// the caller in the order read, each prepared, however many threads work
// on them; an error, in the reading or the preparing, reaches
// it in place of the batch where it happened, after every batch before;
// and a caller that leaves early never waits for the rest.
#include "commands/read_ahead.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using qm::ReadAhead;

constexpr int batchCount = 40;

// Batches 0, 1, ... of one graph each, whose vertex count is its number;
// the reading throws on reaching `readFailsAt`.
ReadAhead::Read numbered(std::optional<int> readFailsAt = std::nullopt)
{
    return [readFailsAt](ReadAhead& ahead) {
        for (int k = 0; k < batchCount; ++k) {
            if (readFailsAt == k)
                throw std::runtime_error("reading failed at " + std::to_string(k));
            ReadAhead::Batch* batch = ahead.freeBatch();
            if (batch == nullptr)
                return; // abandoned
            if (batch->graphs.empty())
                batch->graphs.emplace_back();
            batch->graphs[0].graph.vertexCount = k;
            batch->used = 1;
            ahead.handOver(batch);
        }
    };
}

// Marks a batch with its number's parity; throws on reaching `failsAt`.
// Every third batch takes longer, so that with several threads the
// batches are done out of order.
ReadAhead::Prepare parity(std::optional<int> failsAt = std::nullopt)
{
    return [failsAt](ReadAhead::Batch& batch, unsigned) {
        const int k = batch.graphs[0].graph.vertexCount;
        if (k % 3 == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        if (failsAt == k)
            throw std::runtime_error("preparing failed at " + std::to_string(k));
        batch.marks.assign(1, static_cast<std::uint8_t>(k % 2));
    };
}

// The batch numbers the caller got, and the error that ended them.
struct Taken {
    std::vector<int> numbers;
    std::string error;
};

Taken takeAll(ReadAhead& reading, bool prepared)
{
    Taken taken;
    try {
        while (ReadAhead::Batch* batch = reading.next()) {
            const int k = batch->graphs[0].graph.vertexCount;
            taken.numbers.push_back(k);
            if (prepared) {
                EXPECT_EQ(batch->marks, std::vector<std::uint8_t>{static_cast<std::uint8_t>(k % 2)}) << k;
            }
            reading.giveBack(batch);
        }
    } catch (const std::runtime_error& error) {
        taken.error = error.what();
    }
    return taken;
}

std::vector<int> upTo(int end)
{
    std::vector<int> numbers;
    for (int k = 0; k < end; ++k)
        numbers.push_back(k);
    return numbers;
}

TEST(ReadAhead, BatchesComeInOrderAndErrorsInTheirPlace)
{
    const struct {
        const char* name;
        std::optional<int> readFailsAt, prepareFailsAt;
        bool prepared;
        int taken;
        std::string error;
    } cases[] = {
        {"two stages", {}, {}, false, batchCount, ""},
        {"three stages", {}, {}, true, batchCount, ""},
        {"the reading fails", 17, {}, false, 17, "reading failed at 17"},
        {"the reading fails before a preparing", 17, {}, true, 17, "reading failed at 17"},
        {"the preparing fails", {}, 23, true, 23, "preparing failed at 23"},
        {"the preparing fails first", 30, 5, true, 5, "preparing failed at 5"},
        {"the preparing fails at the first", {}, 0, true, 0, "preparing failed at 0"},
    };
    for (const unsigned preparers : {1u, 3u})
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << preparers << " preparing");
            ReadAhead reading(numbered(c.readFailsAt), c.prepared ? parity(c.prepareFailsAt) : ReadAhead::Prepare{},
                              preparers);
            const Taken taken = takeAll(reading, c.prepared);
            EXPECT_EQ(taken.numbers, upTo(c.taken));
            EXPECT_EQ(taken.error, c.error);
        }
}

// An input with nothing in it ends the threads before all of them have
// started: the last to start must still be waited for, and counted out.
TEST(ReadAhead, NothingToReadEndsAtOnce)
{
    for (int trial = 0; trial < 200; ++trial) {
        ReadAhead reading([](ReadAhead&) {}, parity(), 3);
        EXPECT_EQ(reading.next(), nullptr);
    }
}

TEST(ReadAhead, ACallerThatLeavesEarlyWaitsForNothing)
{
    for (const bool prepared : {false, true}) {
        ReadAhead reading(numbered(), prepared ? parity() : ReadAhead::Prepare{}, 3);
        ReadAhead::Batch* first = reading.next();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->graphs[0].graph.vertexCount, 0);
        // Destroyed holding a batch, with the others full: both threads end.
    }
}

} // namespace
