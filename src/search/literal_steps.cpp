#include "search/literal_steps.h"

#include "core/messages.h"

#include <algorithm>

namespace qm {

void LiteralSteps::step(i64 steps) { ui_.stepProgress(static_cast<int>(std::min<i64>(steps, i64{1} << 30))); }

void LiteralSteps::patternTableBuilt(i32 patternSize, i64 steps)
{
    ui_.setStatus(text::preparingTree1);
    ui_.setProgressMaximum(patternSize);
    step(steps);
    ui_.setProgressPosition(0);
    ui_.setStatus(text::ready);
}

void LiteralSteps::targetRootAccepted(i32, i32 targetSize, i64 tableSteps, i64 listSteps)
{
    ui_.setStatus(text::preparingTree2);
    ui_.setProgressMaximum(targetSize);
    step(tableSteps);
    ui_.setProgressPosition(0);
    ui_.setStatus(text::ready);
    ui_.setStatus(text::preparingLists);
    step(listSteps);
    ui_.setProgressPosition(0);
    ui_.setStatus(text::ready);
    ui_.setStatus(text::comparing);
}

void LiteralSteps::targetRootSearched(i32) { ui_.setStatus(text::ready); }

} // namespace qm
