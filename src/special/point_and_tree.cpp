#include "point_and_tree.h"

#include "blocks.h"
#include "core/messages.h"

#include <vector>

namespace qm {

SolutionEnd solvePointPattern(const SolutionRun& run)
{
    run.sink.line(text::pointToTree);
    run.sink.line(text::substitutionsHeading);
    using Mapping = std::vector<i32>;
    const std::function<Mapping()> make = [] {
        Mapping mapping;
        allocateOrSay({text::noMemoryShort, text::fatalErrorCaption}, [&] { mapping.assign(1, 0); });
        return mapping;
    };
    const std::function<bool(Mapping&, i32, FoundWriter&)> onto = [](Mapping& mapping, i32 j, FoundWriter& out) {
        mapping[0] = j;
        return out.found(mapping);
    };
    const SolutionEnd end = endOf(eachUnit(run, run.target.vertexCount, 4096, make, onto));
    writeCountBlock(run, end);
    return end;
}

SolutionEnd solveTreeIntoChain(const SolutionRun& run)
{
    run.sink.line(text::treeToChain);
    run.sink.line(text::treeIntoShapeNone);
    return {};
}

SolutionEnd solveTreeIntoStar(const SolutionRun& run)
{
    run.sink.line(text::treeToStar);
    run.sink.line(text::treeIntoShapeNone);
    return {};
}

} // namespace qm
