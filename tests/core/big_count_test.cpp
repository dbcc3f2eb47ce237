/*
 * Checks big count arithmetic where a value gains or loses a 32-bit limb, and its decimal text
 * where it gains a chunk of nine digits. Expected texts are written out in full, while the carry
 * and borrow checks also look at the limbs, since equality relies on each value having a single
 * form.
 */
#include "core/big_count.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

using qm::BigCount;

namespace {

constexpr std::uint64_t max64 = std::numeric_limits<std::uint64_t>::max();

BigCount power(std::uint64_t base, int exponent)
{
    BigCount value = 1;
    for (int k = 0; k < exponent; ++k)
        value *= BigCount(base);
    return value;
}

TEST(BigCount, DecimalTextAtLimbAndChunkBoundaries)
{
    struct Case {
        const char* name;
        BigCount value;
        std::string text;
    };
    // The power 10^27 is a 1 followed by three chunks of nine zeros, so inner chunks must be
    // padded to full width.
    const Case cases[] = {
        {"Zero", BigCount(0), "0"},
        {"One", BigCount(1), "1"},
        {"LastOfOneChunk", BigCount(999'999'999), "999999999"},
        {"FirstOfTwoChunks", BigCount(1'000'000'000), "1000000000"},
        {"LastOfOneLimb", BigCount(4'294'967'295), "4294967295"},
        {"FirstOfTwoLimbs", BigCount(4'294'967'296), "4294967296"},
        {"Largest64Bit", BigCount(max64), "18446744073709551615"},
        {"PastSixtyFourBits", BigCount(max64) + BigCount(1), "18446744073709551616"},
        {"InnerChunksOfZeros", power(10, 27), "1000000000000000000000000000"},
        {"ThreeLimbs", power(std::uint64_t{1} << 32, 3), "79228162514264337593543950336"},
        {"SquareOfLargest64Bit", BigCount(max64) * BigCount(max64), "340282366920938463426481119284349108225"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qm::decimalText(c.value), c.text);
    }
}

TEST(BigCount, CarriesAndBorrowsAcrossLimbsKeepOneForm)
{
    const BigCount twoTo64 = BigCount(max64) + BigCount(1);
    // Limbs run from the least significant up: 1 in the third stands for 2^64, one past what
    // toUint64 can return.
    EXPECT_EQ(twoTo64.limbs, (std::vector<std::uint32_t>{0, 0, 1}));
    EXPECT_EQ(twoTo64.toUint64(), std::nullopt);

    BigCount back = twoTo64;
    back -= BigCount(1);
    EXPECT_EQ(back, BigCount(max64)) << "no zero limb left on top";
    EXPECT_EQ(back.toUint64(), max64);
    back -= BigCount(max64);
    EXPECT_TRUE(back.isZero());
    EXPECT_EQ(back, BigCount());

    // With m for the largest 64-bit value, m * m - m * (m - 1) = m, so four limbs must shrink to
    // two.
    BigCount square = BigCount(max64) * BigCount(max64);
    square -= BigCount(max64) * BigCount(max64 - 1);
    EXPECT_EQ(square, BigCount(max64));
    EXPECT_TRUE((BigCount(0) * twoTo64).isZero());
}

} // namespace
