#pragma once
#include "analysis/rooting_history.h"

namespace qm {

// A worker's own view of the rootings a solution makes in turn at every
// target vertex of at least minDegree neighbours, kept up to the root the
// worker is at: roots come in increasing order, with gaps where other
// workers took them, so each view records every rooting once, in order.
class RootingsUpTo {
public:
    RootingsUpTo(const RootingHistory& shared, const Graph& target, i32 minDegree)
        : view_(shared.freshView()), target_(target), minDegree_(minDegree)
    {
    }

    // The history as every rooting before r leaves it.
    RootingHistory& before(i32 r)
    {
        for (; next_ < r; ++next_)
            if (target_.vertex(next_).degree >= minDegree_)
                view_.recordRooting(next_);
        return view_;
    }

private:
    RootingHistory view_;
    const Graph& target_;
    i32 minDegree_;
    i32 next_ = 1; // the rootings of the vertices before it are recorded
};

} // namespace qm
