/*
 * Supplies the arithmetic that countWith runs on, in three forms: 64-bit integers that notice
 * overflow, residues modulo a large prime, and floating-point upper bounds. In each form,
 * orderings multiplies out the factorials of a kind's counts, and the programme applies that
 * factor to a finished table entry through scaled. countingPrime serves primes from one shared
 * list behind a mutex. The floating-point sums and products pass through settled, which keeps
 * mantissas in the range that the next operation relies on.
 */
#include "count_arithmetic.h"

#include <cmath>
#include <limits>
#include <mutex>
#include <vector>

namespace qm::counting {

Wide64::Factor Wide64::orderings(std::span<const i32> counts)
{
    // Counts of 0 and 1 add no factor, and {3, 2} gives 6 * 2 = 12. A lone count of 20 fits but 21
    // does not; the empty result then makes scaled raise the overflow flag for a nonzero value.
    Value product = 1;
    for (i32 count : counts)
        for (i32 k = 2; k <= count; ++k)
            if (__builtin_mul_overflow(product, static_cast<Value>(k), &product))
                return std::nullopt;
    return product;
}

Modular::Modular(u64 prime, Interruption& interruption) : prime_(prime), interruption_(&interruption)
{
    // Newton's iteration doubles the correct low bits of 1/p each time,
    // from the three that p itself has right.
    u64 inverse = prime;
    // The correct bits grow 3, 6, 12, 24, 48, 96, so five rounds cover all 64. The prime must be
    // odd to have an inverse here.
    for (int k = 0; k < 5; ++k)
        inverse *= 2 - prime * inverse;
    negatedInverse_ = ~inverse + 1;
    one_ = static_cast<u64>((static_cast<u128>(1) << 64) % prime);
    // Multiplying x by 2^128 and reducing once leaves x * 2^64, which is how fromInteger enters
    // Montgomery form.
    squaredRadix_ = static_cast<u64>(static_cast<u128>(one_) * one_ % prime);
}

Modular::Factor Modular::orderings(std::span<const i32> counts) const
{
    Value product = one_;
    for (i32 count : counts)
        for (i32 k = 2; k <= count; ++k)
            product = times(product, fromInteger(static_cast<u64>(k)));
    return product;
}

namespace {

u64 powerModulo(u64 base, u64 exponent, u64 modulus)
{
    // Squares the base once per exponent bit and multiplies in the set ones: 5 is binary 101, so
    // base^1 * base^4.
    u64 result = 1;
    base %= modulus;
    for (; exponent != 0; exponent >>= 1) {
        if ((exponent & 1) != 0)
            result = static_cast<u64>(static_cast<u128>(result) * base % modulus);
        base = static_cast<u64>(static_cast<u128>(base) * base % modulus);
    }
    return result;
}

// Miller-Rabin with the first twelve primes as bases, which decides every
// number below 3 * 10^24.
bool isPrime(u64 n)
{
    constexpr u64 bases[] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37};
    for (u64 p : bases)
        if (n % p == 0)
            return n == p;
    // No base divides n here, so n is odd and n - 1 splits into odd * 2^twos; 41 gives 5 * 2^3.
    u64 odd = n - 1;
    int twos = 0;
    for (; odd % 2 == 0; odd /= 2)
        ++twos;
    for (u64 base : bases) {
        u64 x = powerModulo(base, odd, n);
        if (x == 1 || x == n - 1)
            continue;
        bool composite = true;
        // Modulo a prime, squaring reaches 1 only from 1 or n - 1, so a base that never meets n -
        // 1 proves n composite.
        for (int k = 1; k < twos && composite; ++k) {
            x = static_cast<u64>(static_cast<u128>(x) * x % n);
            composite = x != n - 1;
        }
        if (composite)
            return false;
    }
    return true;
}

} // namespace

u64 countingPrime(std::size_t k)
{
    static std::mutex mutex;
    static std::vector<u64> primes;
    const std::lock_guard lock(mutex);
    // Extends the list downwards through odd numbers, so its primes are distinct and an index
    // keeps its prime.
    while (primes.size() <= k) {
        u64 candidate = primes.empty() ? (u64{1} << 62) - 1 : primes.back() - 2;
        while (!isPrime(candidate))
            candidate -= 2;
        primes.push_back(candidate);
    }
    return primes[k];
}

namespace {

constexpr std::int64_t block = 512;
const double blockUp = std::ldexp(1.0, block);
const double blockDown = std::ldexp(1.0, -block);
const double high = std::ldexp(1.0, block / 2);
const double low = std::ldexp(1.0, -block / 2);

// Back into range after one sum or product of numbers in range.
Magnitude settled(double mantissa, std::int64_t exponent)
{
    // One shift is enough: a sum stays below 2^257 and a product between 2^-512 and 2^512. Scaling
    // by a power of two adds no rounding.
    if (mantissa >= high)
        return {mantissa * blockDown, exponent + block};
    if (mantissa < low && mantissa != 0)
        return {mantissa * blockUp, exponent - block};
    return {mantissa, exponent};
}

} // namespace

Magnitude UpperBound::plus(const Magnitude& a, const Magnitude& b)
{
    // Zeros go first because their exponent says nothing about their size.
    if (isZero(b))
        return a;
    if (isZero(a))
        return b;
    if (a.exponent == b.exponent)
        return settled(a.mantissa + b.mantissa, a.exponent);
    const Magnitude& big = a.exponent > b.exponent ? a : b;
    const Magnitude& small = a.exponent > b.exponent ? b : a;
    // Two blocks apart, the smaller is below 2^-512 of the bigger.
    if (big.exponent - small.exponent > block)
        return big;
    return settled(big.mantissa + small.mantissa * blockDown, big.exponent);
}

Magnitude UpperBound::times(const Magnitude& a, const Magnitude& b)
{
    return settled(a.mantissa * b.mantissa, a.exponent + b.exponent);
}

std::int64_t UpperBound::bits(const Magnitude& v)
{
    if (isZero(v))
        return 0;
    int shift = 0;
    std::frexp(v.mantissa, &shift);
    return v.exponent + shift;
}

StoredMagnitude UpperBound::stored(const Magnitude& v)
{
    if (isZero(v))
        return {};
    int shift = 0;
    const double mantissa = std::frexp(v.mantissa, &shift);
    const std::int64_t exponent = v.exponent + shift;
    // The zero returned here is no bound; the flag makes stopped() end the count.
    if (exponent > std::numeric_limits<std::int32_t>::max() / 2) {
        overflowed = true;
        return {};
    }
    auto rounded = static_cast<float>(mantissa);
    // The conversion may round down, which would break the upper bound, so step to the next float.
    // A result of exactly 1 still loads correctly.
    if (static_cast<double>(rounded) < mantissa)
        rounded = std::nextafter(rounded, 2.0F);
    return {rounded, static_cast<std::int32_t>(exponent)};
}

Magnitude UpperBound::loaded(const StoredMagnitude& v)
{
    if (isZero(v))
        return {};
    // The exponent rounded down to a whole block.
    const std::int64_t exponent =
        v.exponent >= 0 ? v.exponent / block * block : -((-v.exponent + block - 1) / block * block);
    // The shift left over is 0 to 511: exponent 700 becomes 512 with shift 188, and -1 becomes
    // -512 with shift 511.
    return settled(std::ldexp(static_cast<double>(v.mantissa), static_cast<int>(v.exponent - exponent)), exponent);
}

Magnitude UpperBound::orderings(std::span<const i32> counts)
{
    Magnitude product = one();
    for (i32 count : counts)
        for (i32 k = 2; k <= count; ++k)
            product = times(product, {static_cast<double>(k), 0});
    return product;
}

} // namespace qm::counting
