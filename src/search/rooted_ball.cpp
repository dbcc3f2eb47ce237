#include "rooted_ball.h"

#include <algorithm>

namespace qm {

void RootedBall::reset(i32 vertexCount)
{
    clear();
    localOf.assign(static_cast<std::size_t>(std::max(vertexCount, 0)), -1);
}

void RootedBall::clear()
{
    for (i32 v : vertices)
        localOf[static_cast<std::size_t>(v - 1)] = -1;
    vertices.clear();
    rowStart.clear();
    parent.clear();
    firstChild.clear();
    level.clear();
    preorder.clear();
    subtreeEnd.clear();
    parentVertex.clear();
}

void finishBall(RootedBall& ball)
{
    const std::size_t n = ball.size();
    ball.parentVertex.resize(n);
    for (std::size_t u = 0; u < n; ++u)
        ball.parentVertex[u] = u == 0 ? 0 : ball.vertices[static_cast<std::size_t>(ball.parent[u])];
    ball.level.resize(n);
    for (std::size_t row = 0; row < ball.rows(); ++row)
        std::fill(ball.level.begin() + ball.rowStart[row], ball.level.begin() + ball.rowStart[row + 1],
                  static_cast<i32>(row));
    // Subtree sizes from the last row up, then preorder positions from the
    // root down: a vertex's children follow it, each after the subtrees of
    // the ones before it.
    ball.subtreeEnd.assign(n, 1);
    for (std::size_t u = n; u-- > 1;)
        ball.subtreeEnd[static_cast<std::size_t>(ball.parent[u])] += ball.subtreeEnd[u];
    ball.preorder.assign(n, 0);
    for (std::size_t u = 0; u < n; ++u) {
        i32 next = ball.preorder[u] + 1;
        for (i32 c = ball.firstChild[u]; c < ball.firstChild[u + 1]; ++c) {
            ball.preorder[static_cast<std::size_t>(c)] = next;
            next += ball.subtreeEnd[static_cast<std::size_t>(c)];
        }
        ball.subtreeEnd[u] += ball.preorder[u];
    }
}

} // namespace qm
