#include "big_count.h"

#include <algorithm>
#include <cassert>

namespace qm {

namespace {

using Limbs = std::vector<std::uint32_t>;

void trim(Limbs& limbs)
{
    while (!limbs.empty() && limbs.back() == 0)
        limbs.pop_back();
}

} // namespace

BigCount::BigCount(std::uint64_t value)
{
    for (; value != 0; value >>= 32)
        limbs.push_back(static_cast<std::uint32_t>(value));
}

std::optional<std::uint64_t> BigCount::toUint64() const
{
    if (limbs.size() > 2)
        return std::nullopt;
    std::uint64_t value = 0;
    for (std::size_t k = limbs.size(); k-- > 0;)
        value = value << 32 | limbs[k];
    return value;
}

BigCount& BigCount::operator+=(const BigCount& other)
{
    if (limbs.size() < other.limbs.size())
        limbs.resize(other.limbs.size(), 0);
    std::uint64_t carry = 0;
    for (std::size_t k = 0; k < limbs.size() && (carry != 0 || k < other.limbs.size()); ++k) {
        carry += std::uint64_t{limbs[k]} + (k < other.limbs.size() ? other.limbs[k] : 0);
        limbs[k] = static_cast<std::uint32_t>(carry);
        carry >>= 32;
    }
    if (carry != 0)
        limbs.push_back(static_cast<std::uint32_t>(carry));
    return *this;
}

BigCount& BigCount::operator-=(const BigCount& other)
{
    assert(other.limbs.size() <= limbs.size());
    std::int64_t borrow = 0;
    for (std::size_t k = 0; k < limbs.size() && (borrow != 0 || k < other.limbs.size()); ++k) {
        std::int64_t digit = std::int64_t{limbs[k]} - (k < other.limbs.size() ? other.limbs[k] : 0) - borrow;
        borrow = digit < 0;
        limbs[k] = static_cast<std::uint32_t>(digit + (borrow << 32));
    }
    assert(borrow == 0);
    trim(limbs);
    return *this;
}

BigCount& BigCount::operator*=(const BigCount& other)
{
    *this = *this * other;
    return *this;
}

BigCount operator+(BigCount a, const BigCount& b)
{
    a += b;
    return a;
}

BigCount operator*(const BigCount& a, const BigCount& b)
{
    BigCount product;
    if (a.isZero() || b.isZero())
        return product;
    product.limbs.assign(a.limbs.size() + b.limbs.size(), 0);
    for (std::size_t i = 0; i < a.limbs.size(); ++i) {
        std::uint64_t carry = 0;
        for (std::size_t j = 0; j < b.limbs.size(); ++j) {
            // At most (2^32 - 1)^2 + 2 (2^32 - 1) = 2^64 - 1: no overflow.
            carry += std::uint64_t{a.limbs[i]} * b.limbs[j] + product.limbs[i + j];
            product.limbs[i + j] = static_cast<std::uint32_t>(carry);
            carry >>= 32;
        }
        product.limbs[i + b.limbs.size()] = static_cast<std::uint32_t>(carry);
    }
    trim(product.limbs);
    return product;
}

std::string decimalText(const BigCount& value)
{
    if (value.isZero())
        return "0";
    // Nine digits at a time, lowest first, by dividing a copy by 10^9.
    constexpr std::uint32_t chunk = 1'000'000'000;
    Limbs rest = value.limbs;
    std::vector<std::uint32_t> chunks;
    while (!rest.empty()) {
        std::uint64_t remainder = 0;
        for (std::size_t k = rest.size(); k-- > 0;) {
            const std::uint64_t part = remainder << 32 | rest[k];
            rest[k] = static_cast<std::uint32_t>(part / chunk);
            remainder = part % chunk;
        }
        trim(rest);
        chunks.push_back(static_cast<std::uint32_t>(remainder));
    }
    std::string text = std::to_string(chunks.back());
    for (std::size_t k = chunks.size() - 1; k-- > 0;) {
        const std::string digits = std::to_string(chunks[k]);
        text.append(9 - digits.size(), '0');
        text += digits;
    }
    return text;
}

} // namespace qm
