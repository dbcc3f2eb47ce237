#pragma once
// The number systems the counting programme runs in. Each offers Value (the
// numbers it computes with, an integer made into one by `integer`), Stored
// (those it keeps per target vertex), Factor, and the operations the
// programme needs; `exactQuotients` says
// whether a neighbour's factor can be divided out again.
#include "counting/substitution_count.h"

#include <cstdint>
#include <functional>

namespace qm::counting {

using u64 = std::uint64_t;
__extension__ using u128 = unsigned __int128;

// Asks the caller's predicate whether to stop, and remembers a yes, over
// every pass of one count.
struct Interruption {
    const std::function<bool()>* stopRequested = nullptr;
    bool interrupted = false;

    bool poll()
    {
        if (!interrupted && stopRequested != nullptr && *stopRequested)
            interrupted = (*stopRequested)();
        return interrupted;
    }
};

// 64-bit counts that notice when a result would not fit.
struct Wide64 {
    using Value = u64;
    using Stored = u64;
    using Factor = std::optional<u64>;
    static constexpr bool exactQuotients = true;
    Interruption* interruption = nullptr;
    bool overflowed = false;

    bool stopped() { return overflowed || interruption->poll(); }
    static Value one() { return 1; }
    static Value integer(u64 k) { return k; }
    static Stored stored(Value v) { return v; }
    static Value loaded(Stored v) { return v; }
    static bool isZero(Value v) { return v == 0; }
    // The product of the factorials of a kind's counts: the ways to order
    // the children of each kind once their neighbours are chosen.
    static Factor orderings(std::span<const i32> counts);
    void add(Value& sum, Value a) { overflowed |= __builtin_add_overflow(sum, a, &sum); }
    void addProduct(Value& sum, Value a, Value b)
    {
        Value product = 0;
        overflowed |= __builtin_mul_overflow(a, b, &product);
        overflowed |= __builtin_add_overflow(sum, product, &sum);
    }
    // Modulo 2^64, so exact whenever the true result fits, as it does when the
    // products it undoes fitted.
    static void subtractProduct(Value& sum, Value a, Value b) { sum -= a * b; }
    Value scaled(Value v, const Factor& factor)
    {
        if (v == 0)
            return 0;
        Value product = 0;
        overflowed |= !factor || __builtin_mul_overflow(v, *factor, &product);
        return product;
    }
};

// Counts modulo a prime below 2^62, in Montgomery form (v stands for
// v * 2^64 mod p), so that a product takes three multiplications and no
// division. Exact in the ring, so the programme's subtractions stay exact.
class Modular {
public:
    using Value = u64;
    using Stored = u64;
    using Factor = u64;
    static constexpr bool exactQuotients = true;

    Modular(u64 prime, Interruption& interruption);

    bool stopped() { return interruption_->poll(); }
    Value one() const { return one_; }
    Value integer(u64 k) const { return fromInteger(k); }
    static Stored stored(Value v) { return v; }
    static Value loaded(Stored v) { return v; }
    static bool isZero(Value v) { return v == 0; }
    Factor orderings(std::span<const i32> counts) const;
    void add(Value& sum, Value a) const { sum = plus(sum, a); }
    // Leaves are worth one everywhere, so one is the commonest factor.
    void addProduct(Value& sum, Value a, Value b) const { sum = plus(sum, a == one_ ? b : times(a, b)); }
    void subtractProduct(Value& sum, Value a, Value b) const
    {
        const Value product = a == one_ ? b : times(a, b);
        sum = sum >= product ? sum - product : sum + (prime_ - product);
    }
    Value scaled(Value v, Factor factor) const { return times(v, factor); }
    // The residue a value in Montgomery form stands for.
    u64 residue(Value v) const { return reduce(v); }

private:
    Value plus(Value a, Value b) const
    {
        const Value sum = a + b;
        return sum >= prime_ ? sum - prime_ : sum;
    }
    Value times(Value a, Value b) const { return reduce(static_cast<u128>(a) * b); }
    // t * 2^-64 mod p, for t < p * 2^64.
    Value reduce(u128 t) const
    {
        const u64 m = static_cast<u64>(t) * negatedInverse_;
        const auto r = static_cast<u64>((t + static_cast<u128>(m) * prime_) >> 64);
        return r >= prime_ ? r - prime_ : r;
    }
    Value fromInteger(u64 x) const { return times(x % prime_, squaredRadix_); }

    u64 prime_;
    u64 negatedInverse_; // -1/p modulo 2^64
    Value one_;          // 2^64 mod p
    u64 squaredRadix_;   // 2^128 mod p
    Interruption* interruption_;
};

// The k-th prime (from 0) of a fixed sequence of primes just below 2^62,
// found once and kept for every count. Safe on any number of threads.
u64 countingPrime(std::size_t k);

// A number m * 2^e of any size, e a multiple of 512 and 2^-256 <= m < 2^256
// (or m zero), so that numbers of about the same size are added and
// multiplied as plain doubles and the exponent moves only now and then.
struct Magnitude {
    double mantissa = 0;
    std::int64_t exponent = 0;
};
// m * 2^e with 0.5 <= m < 1: eight bytes, like a 64-bit count, so that its
// tables need no more memory.
struct StoredMagnitude {
    float mantissa = 0;
    std::int32_t exponent = 0;
};

// Upper bounds of the counts in floating point, to learn how big a count
// that passed 64 bits is before it is counted exactly. A neighbour's factor
// is never divided out (in floating point that can cancel everything):
// the whole table bounds every quotient of it. Each rounding keeps the
// result within a factor 1 + 2^-52 of the exact one, and a stored number is
// rounded up, so the true count is below twice the result after fewer than
// 2^50 steps.
struct UpperBound {
    using Value = Magnitude;
    using Stored = StoredMagnitude;
    using Factor = Magnitude;
    static constexpr bool exactQuotients = false;
    Interruption* interruption = nullptr;
    // A number too big for the stored exponent: far past any count that the
    // step limit lets through.
    bool overflowed = false;

    bool stopped() { return overflowed || interruption->poll(); }
    static Value one() { return {1, 0}; }
    static Value integer(u64 k) { return {static_cast<double>(k), 0}; }
    Stored stored(const Value& v);
    static Value loaded(const Stored& v);
    static bool isZero(const Value& v) { return v.mantissa == 0; }
    static bool isZero(const Stored& v) { return v.mantissa == 0; }
    static Factor orderings(std::span<const i32> counts);
    static void add(Value& sum, const Value& a) { sum = plus(sum, a); }
    static void addProduct(Value& sum, const Value& a, const Value& b) { sum = plus(sum, times(a, b)); }
    static Value scaled(const Value& v, const Factor& factor) { return times(v, factor); }
    // At most this many bits.
    static std::int64_t bits(const Value& v);

    static Value plus(const Value& a, const Value& b);
    static Value times(const Value& a, const Value& b);
};

} // namespace qm::counting
