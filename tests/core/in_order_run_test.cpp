// Work run beside: pieces worked out on several threads reach the caller in
// the order claimed, every part of each in the order handed over; an error,
// in the claiming or the working, reaches it in place of the piece where it
// happened, after every part before; what waits stays within its bounds; a
// caller that leaves early, or a stop, waits for nothing.
#include "core/in_order_run.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <numeric>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using qm::InOrderBounds;
using qm::InOrderEmitter;
using qm::InOrderEnd;
using qm::InOrderWork;

constexpr int pieceCount = 40;

// A part: the piece it belongs to and its place in it.
using Part = std::pair<int, int>;

struct Worked {
    std::optional<int> claimFailsAt, workFailsAt;
    int partsPerPiece = 1;
    std::vector<Part> delivered;
    std::string error;
    std::atomic<int> waiting{0}, mostWaiting{0};

    InOrderEnd run(const InOrderBounds& bounds, std::stop_token stop = {},
                   const std::function<bool(const Part&)>& alsoDeliver = {})
    {
        int next = 0;
        const InOrderWork<int, Part> work{
            [&]() -> std::optional<int> {
                if (claimFailsAt == next)
                    throw std::runtime_error("claiming failed at " + std::to_string(next));
                if (next == pieceCount)
                    return std::nullopt;
                return next++;
            },
            [&](int& piece, InOrderEmitter<Part>& emit) {
                // Every third piece takes longer, so that with several
                // threads the pieces are done out of order.
                if (piece % 3 == 0)
                    std::this_thread::sleep_for(std::chrono::microseconds(500));
                if (workFailsAt == piece)
                    throw std::runtime_error("working failed at " + std::to_string(piece));
                for (int k = 0; k < partsPerPiece; ++k) {
                    const int now = ++waiting;
                    for (int most = mostWaiting; now > most && !mostWaiting.compare_exchange_weak(most, now);) {
                    }
                    if (!emit(Part{piece, k}))
                        return false;
                }
                return true;
            },
            [&](Part& part) {
                --waiting;
                delivered.push_back(part);
                return !alsoDeliver || alsoDeliver(part);
            },
            {},
        };
        try {
            return qm::runInOrder<int, Part>(bounds, std::move(stop), work);
        } catch (const std::runtime_error& failure) {
            error = failure.what();
            return InOrderEnd::Stopped;
        }
    }
};

std::vector<Part> inOrder(int pieces, int partsPerPiece)
{
    std::vector<Part> parts;
    for (int piece = 0; piece < pieces; ++piece)
        for (int k = 0; k < partsPerPiece; ++k)
            parts.emplace_back(piece, k);
    return parts;
}

TEST(InOrderRun, PiecesComeInOrderAndErrorsInTheirPlace)
{
    const struct {
        const char* name;
        std::optional<int> claimFailsAt, workFailsAt;
        int delivered;
        std::string error;
    } cases[] = {
        {"every piece", {}, {}, pieceCount, ""},
        {"the claiming fails", 17, {}, 17, "claiming failed at 17"},
        {"the working fails", {}, 23, 23, "working failed at 23"},
        {"the working fails first", 30, 5, 5, "working failed at 5"},
        {"the working fails at the first", {}, 0, 0, "working failed at 0"},
    };
    for (const unsigned threads : {1u, 3u})
        for (const int parts : {1, 5})
            for (const auto& c : cases) {
                SCOPED_TRACE(testing::Message() << c.name << ", " << threads << " threads, " << parts << " parts");
                Worked run;
                run.claimFailsAt = c.claimFailsAt;
                run.workFailsAt = c.workFailsAt;
                run.partsPerPiece = parts;
                const InOrderEnd end = run.run({threads, 4, 2, 6});
                EXPECT_EQ(end, c.error.empty() ? InOrderEnd::Finished : InOrderEnd::Stopped);
                EXPECT_EQ(run.delivered, inOrder(c.delivered, parts));
                EXPECT_EQ(run.error, c.error);
            }
}

// Pieces ahead of the one delivered hold few parts however fast they are
// worked out: the bound holds, and the caller still gets every part.
TEST(InOrderRun, WhatWaitsStaysWithinItsBound)
{
    Worked run;
    run.partsPerPiece = 20;
    const InOrderBounds bounds{4, 8, 20, 6};
    EXPECT_EQ(run.run(bounds, {}, [](const Part&) {
                  std::this_thread::sleep_for(std::chrono::microseconds(50));
                  return true;
              }),
              InOrderEnd::Finished);
    EXPECT_EQ(run.delivered, inOrder(pieceCount, 20));
    // The piece delivered holds at most its own 20; the others 6 in all, and
    // each worker one more part as it hands it over.
    EXPECT_LE(run.mostWaiting, 20 + 6 + 4);
}

// An input with nothing in it ends the threads before all of them have
// started: the last to start must still be waited for.
TEST(InOrderRun, NothingToClaimEndsAtOnce)
{
    for (int trial = 0; trial < 200; ++trial) {
        int delivered = 0;
        const InOrderWork<int, Part> nothing{[]() -> std::optional<int> { return std::nullopt; },
                                             [](int&, InOrderEmitter<Part>&) { return true; },
                                             [&](Part&) { return ++delivered > 0; },
                                             {}};
        EXPECT_EQ((qm::runInOrder<int, Part>({3, 4, 2}, {}, nothing)), InOrderEnd::Finished);
        EXPECT_EQ(delivered, 0);
    }
}

// Pieces 0 .. count - 1, each its own one part: the threads that claimed,
// and the parts delivered.
struct Numbers {
    explicit Numbers(int pieces, std::chrono::microseconds claiming = {}) : count(pieces), claimTakes(claiming) {}

    int count;
    std::chrono::microseconds claimTakes;
    std::mutex mutex;
    std::set<std::thread::id> claimers;
    std::vector<int> delivered;

    InOrderEnd run(const InOrderBounds& bounds)
    {
        int next = 0;
        const InOrderWork<int, int> work{[&]() -> std::optional<int> {
                                             std::this_thread::sleep_for(claimTakes);
                                             const std::lock_guard lock(mutex);
                                             claimers.insert(std::this_thread::get_id());
                                             if (next == count)
                                                 return std::nullopt;
                                             return next++;
                                         },
                                         [](int& piece, InOrderEmitter<int>& emit) { return emit(int{piece}); },
                                         [&](int& piece) {
                                             delivered.push_back(piece);
                                             return true;
                                         },
                                         {}};
        return qm::runInOrder<int, int>(bounds, {}, work);
    }
};

// Threads are started as the work calls for them: a run of one piece on
// many threads starts the first worker and the two it starts after its
// piece, no more. Claims that meet on many threads are handed over whole:
// every piece still comes once, in order.
TEST(InOrderRun, ThreadsStartAsTheWorkCallsForThem)
{
    for (int trial = 0; trial < 20; ++trial) {
        Numbers one(1);
        EXPECT_EQ(one.run({8, 32, 2}), InOrderEnd::Finished);
        EXPECT_EQ(one.delivered, std::vector<int>{0});
        EXPECT_LE(one.claimers.size(), 3u);
    }
    // Claims slow enough that they meet.
    Numbers many(300, std::chrono::microseconds(20));
    EXPECT_EQ(many.run({16, 8, 2}), InOrderEnd::Finished);
    std::vector<int> all(300);
    std::iota(all.begin(), all.end(), 0);
    EXPECT_EQ(many.delivered, all);
}

// A caller that refuses a part, and a stop requested while workers wait
// for room, end the run at once: no worker is left waiting.
TEST(InOrderRun, ARefusalOrAStopEndsTheRunAtOnce)
{
    {
        Worked run;
        run.partsPerPiece = 50;
        EXPECT_EQ(run.run({3, 8, 4, 4}, {}, [](const Part& part) { return part.second < 10; }), InOrderEnd::Refused);
        EXPECT_EQ(run.delivered, inOrder(1, 11));
    }
    {
        Worked run;
        run.partsPerPiece = 50;
        std::stop_source stop;
        EXPECT_EQ(run.run({3, 8, 4, 4}, stop.get_token(),
                          [&](const Part& part) {
                              if (part == Part{2, 7})
                                  stop.request_stop();
                              return true;
                          }),
                  InOrderEnd::Stopped);
        EXPECT_EQ(run.delivered.back(), (Part{2, 7}));
    }
}

TEST(InOrderRun, EachTaskRunsAndTheFirstErrorComesBack)
{
    std::atomic<int> ran{0};
    const std::function<void()> tasks[] = {
        [&] { ++ran; },
        [&] {
            ++ran;
            throw std::runtime_error("second");
        },
        [&] {
            ++ran;
            throw std::runtime_error("third");
        },
    };
    EXPECT_THROW(
        try { qm::runEach(tasks, 3); } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "second");
            throw;
        },
        std::runtime_error);
    EXPECT_GE(ran, 2);
}

} // namespace
