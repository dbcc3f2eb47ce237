#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qm {

// An unsigned whole number of any size, for counts that pass 64 bits. A plain
// value: 32-bit limbs, lowest first, never a zero limb on top (zero has none),
// so equal numbers have equal limbs.
struct BigCount {
    std::vector<std::uint32_t> limbs;

    BigCount() = default;
    BigCount(std::uint64_t value); // implicit: small counts convert freely

    bool isZero() const { return limbs.empty(); }
    // The value, when it fits in 64 bits.
    std::optional<std::uint64_t> toUint64() const;

    BigCount& operator+=(const BigCount& other);
    // Requires other <= *this: counts never go below zero.
    BigCount& operator-=(const BigCount& other);
    BigCount& operator*=(const BigCount& other);

    friend bool operator==(const BigCount&, const BigCount&) = default;
};

BigCount operator+(BigCount a, const BigCount& b);
BigCount operator*(const BigCount& a, const BigCount& b);

// Decimal digits without sign, grouping or leading zeros; "0" for zero.
std::string decimalText(const BigCount& value);

} // namespace qm
