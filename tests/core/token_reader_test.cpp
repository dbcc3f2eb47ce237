// Integers read in a run, eight digits at a time inside the block read
// ahead, against readInt one call at a time and against the exact reader,
// on seeded texts long enough to cross blocks: every value, where the
// reading fails, and where it stands afterwards.
#include "core/token_reader.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using qm::i32;
using qm::TokenReader;

// Numbers of one to ten digits, signs and every blank; with `junk`, now and
// then a number past 32 bits or past the quick digits, or a byte that is no
// part of a number, where the reading fails.
std::string randomText(std::mt19937& random, std::size_t length, bool junk)
{
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    static const char blanks[] = " \t\n\v\f\r";
    std::string text;
    while (text.size() < length) {
        const int sign = pick(20);
        if (sign == 0)
            text += '-';
        else if (sign == 1)
            text += '+';
        if (pick(20) == 0) {
            text += "1234567890"; // ten digits, below 2^31
        } else {
            const int digits = pick(10) == 0 ? 8 + pick(2) : 1 + pick(7);
            for (int k = 0; k < digits; ++k)
                text += static_cast<char>('0' + pick(10));
        }
        if (junk && pick(2000) == 0)
            text += pick(2) == 0 ? std::string(1, "*x\xc3"[pick(3)]) : std::string(1 + pick(5), '9');
        for (int k = 1 + (pick(4) == 0 ? pick(3) : 0); k > 0; --k)
            text += blanks[pick(6)];
    }
    return text;
}

struct Read {
    std::vector<i32> values;
    bool failed = false;
    std::int64_t offset = 0;
    std::optional<std::string> after; // what a name read next finds
};

Read oneByOne(const std::string& text, TokenReader::Buffering buffering, std::size_t most)
{
    std::istringstream in(text);
    TokenReader reader(in, 0, buffering);
    Read read;
    while (read.values.size() < most) {
        const auto value = reader.readInt();
        if (!value) {
            read.failed = true;
            break;
        }
        read.values.push_back(*value);
    }
    read.offset = reader.offset();
    read.after = reader.readName(8);
    return read;
}

Read inRun(const std::string& text, std::size_t most)
{
    std::istringstream in(text);
    TokenReader reader(in, 0, TokenReader::Buffering::ReadAhead);
    Read read;
    bool stopped = false;
    reader.readInts([&](i32 value) {
        read.values.push_back(value);
        stopped = read.values.size() == most;
        return !stopped;
    });
    read.failed = !stopped;
    read.offset = reader.offset();
    read.after = reader.readName(8);
    return read;
}

void expectSame(const Read& expected, const Read& read)
{
    EXPECT_EQ(read.values, expected.values);
    EXPECT_EQ(read.failed, expected.failed);
    EXPECT_EQ(read.offset, expected.offset);
    EXPECT_EQ(read.after, expected.after);
}

} // namespace

TEST(TokenReader, IntegersInARunAreReadAsOneByOne)
{
    std::mt19937 random(2718);
    for (int round = 0; round < 24; ++round) {
        const bool junk = round % 2 == 1;
        const std::string text = randomText(random, round < 8 ? 200 : 300'000, junk);
        const std::size_t most = round % 3 == 2 ? 1000 : text.size();
        SCOPED_TRACE("round " + std::to_string(round));
        const Read expected = oneByOne(text, TokenReader::Buffering::ReadAhead, most);
        expectSame(expected, oneByOne(text, TokenReader::Buffering::Exact, most));
        expectSame(expected, inRun(text, most));
        EXPECT_GE(expected.values.size(), junk ? 1 : std::min(most, text.size() / 12));
    }
}

TEST(TokenReader, EveryLengthOfDigitsAndWhatEndsThem)
{
    const std::string enders[] = {" ", "\n", "*", "x", "-", "\xff", "9"};
    for (int digits = 1; digits <= 13; ++digits)
        for (const std::string& ender : enders)
            for (const std::string sign : {"", "-", "+"}) {
                std::string number = sign;
                for (int k = 0; k < digits; ++k)
                    number += static_cast<char>('1' + (k * 7) % 9);
                // Far from the block's end, and right at it.
                for (const std::size_t padding : {std::size_t{0}, std::size_t{131072 - 5}}) {
                    const std::string text = std::string(padding, ' ') + number + ender + " 7 " + std::string(20, ' ');
                    SCOPED_TRACE(text.substr(padding));
                    const Read expected = oneByOne(text, TokenReader::Buffering::Exact, text.size());
                    expectSame(expected, oneByOne(text, TokenReader::Buffering::ReadAhead, text.size()));
                    expectSame(expected, inRun(text, text.size()));
                }
            }
}
