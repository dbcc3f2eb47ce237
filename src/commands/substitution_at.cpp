#include "commands/substitution_at.h"

#include "commands/comparison.h"
#include "search/substitution_sink.h"

namespace qm {

namespace {

// Counts the substitutions as the report numbers them, keeps the one asked
// for and ends the run there.
class FindingSink final : public MappingSink {
public:
    FindingSink(std::int64_t number, FoundSubstitution& result) : number_(number), result_(result) {}

    bool substitution(std::int64_t number, std::span<const i32> mapping) override
    {
        result_.found = number;
        if (number != number_)
            return true;
        result_.mapping.assign(mapping.begin(), mapping.end());
        return false;
    }

private:
    std::int64_t number_;
    FoundSubstitution& result_;
};

} // namespace

// The comparison itself, into a sink that keeps one substitution instead of
// a report: on one thread, as the picture's memory is what counts here.
FoundSubstitution findSubstitution(Graph& pattern, Graph& target, std::int64_t number, const std::stop_token& stop)
{
    FoundSubstitution result;
    if (number < 1)
        return result;
    FindingSink sink(number, result);
    ComparisonParams params{pattern, target, {}};
    params.options.stop = stop;
    const ComparisonOutcome outcome = compareTrees(params, sink);
    result.stopped = outcome.end == RunEnd::Stopped && result.mapping.empty();
    return result;
}

} // namespace qm
