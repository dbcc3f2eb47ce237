#include "commands/pair_count.h"

#include <cstdint>

namespace qm {

namespace {

PairCount told(SubstitutionCount counted)
{
    PairCount result;
    result.stopped = counted.stopped;
    if (counted.refusal)
        result.refusal = countRefusalText(*counted.refusal);
    else if (!counted.stopped)
        result.substitutions = std::move(counted.substitutions);
    return result;
}

} // namespace

PairCount countPair(const Graph& pattern, const Graph& target, const std::function<bool()>& stopRequested)
{
    return told(countSubstitutions(pattern, target, {}, stopRequested));
}

PairCount countPair(const CountPattern& pattern, const CountTarget& target, const std::function<bool()>& stopRequested)
{
    return told(countSubstitutions(pattern, target, {}, stopRequested));
}

std::string countRefusalText(const CountRefusal& refusal)
{
    const auto megabytes = [](std::uint64_t bytes) { return std::to_string((bytes + 999'999) / 1'000'000) + " MB"; };
    switch (refusal.limit) {
    case CountRefusal::Limit::StatesPerVertex:
        return "cannot count: the children of pattern vertex " + std::to_string(refusal.patternVertex)
               + " have too many different shapes, the count would track " + std::to_string(refusal.figure)
               + " states (at most " + std::to_string(refusal.allowed) + ")";
    case CountRefusal::Limit::Bytes:
        return "cannot count: the count would need about " + megabytes(refusal.figure) + " of memory (at most "
               + megabytes(refusal.allowed) + ")";
    case CountRefusal::Limit::Steps:
        return "cannot count: the count would take about " + std::to_string(refusal.figure) + " steps (at most "
               + std::to_string(refusal.allowed) + ")";
    case CountRefusal::Limit::ExactSteps:
        break;
    }
    if (refusal.digits == 0)
        return "cannot count: the number passes 64 bits, and counting it exactly would take more than "
               + std::to_string(refusal.figure) + " steps (at most " + std::to_string(refusal.allowed) + ")";
    return "cannot count: the number passes 64 bits (it has at most " + std::to_string(refusal.digits)
           + " digits), and counting it exactly would take about " + std::to_string(refusal.figure)
           + " steps (at most " + std::to_string(refusal.allowed) + ")";
}

} // namespace qm
