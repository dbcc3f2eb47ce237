#include "parent_jars.h"

namespace qm {

void buildParentJars(ParentJars& jars, const RootedBall& ball, JarsLookup lookup)
{
    jars.ball = &ball;
    if (lookup == JarsLookup::Automatic)
        lookup = static_cast<i32>(ball.rows()) <= parentWalkDepthLimit ? JarsLookup::ParentWalk
                                                                              : JarsLookup::SparseTable;
    jars.lookup = lookup;
    jars.sparse.clear();
    jars.span = 0;
    if (lookup != JarsLookup::SparseTable)
        return;

    const std::size_t n = ball.size();
    jars.span = static_cast<i32>(n);
    const int rows = std::bit_width(n);
    jars.sparse.assign(static_cast<std::size_t>(rows) * n, 0);
    for (std::size_t u = 0; u < n; ++u)
        jars.sparse[static_cast<std::size_t>(ball.preorder[u])] = ball.level[u];
    for (int row = 1; row < rows; ++row) {
        const std::size_t half = std::size_t{1} << (row - 1);
        const i32* below = jars.sparse.data() + static_cast<std::size_t>(row - 1) * n;
        i32* here = jars.sparse.data() + static_cast<std::size_t>(row) * n;
        for (std::size_t i = 0; i + 2 * half <= n; ++i)
            here[i] = std::min(below[i], below[i + half]);
    }
}

} // namespace qm
