#pragma once
#include "core/user_interface.h"
#include "search/substitution_sink.h"

namespace qm {

// The literal method's status texts and progress steps for the steps of a
// run, as the window's status bar and progress bar show them: the pattern's
// table, then for each accepted target root its table, its lists and its
// search.
class LiteralSteps final : public RunObserver {
public:
    explicit LiteralSteps(UserInterface& ui) : ui_(ui) {}

    void patternTableBuilt(i32 patternSize, i64 steps) override;
    void targetRootAccepted(i32 root, i32 targetSize, i64 tableSteps, i64 listSteps) override;
    void targetRootSearched(i32 root) override;

private:
    // The items of one whole build at once: a million roots must not cost a
    // million repaints per root.
    void step(i64 steps);

    UserInterface& ui_;
};

} // namespace qm
