#pragma once
#include "core/graph.h"
#include "core/workspace.h"

#include <QImage>
#include <QScrollArea>
#include <QWidget>

namespace qm::ui {

inline constexpr int pictureSide = 1000;

// A slot's 1000 x 1000 picture (imView). The widget is as large as the
// scroll range; the picture sits at its top-left corner, and what lies
// beyond it shows the background.
class TreePicture : public QWidget {
    Q_OBJECT
public:
    explicit TreePicture(QWidget* parent = nullptr);

    const QImage& image() const { return image_; }
    QImage& image() { return image_; }

    // Fills `rect` of the picture with white.
    void blank(const Rect& rect);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
};

// The scroll box (sbTree) that holds a slot's picture.
class TreeBox : public QScrollArea {
    Q_OBJECT
public:
    explicit TreeBox(QWidget* parent = nullptr);

    TreePicture& picture() { return *picture_; }
    // The scrollable width and height.
    QSize range() const;
    void setRange(QSize range);

private:
    TreePicture* picture_;
};

// The scroll range drawTree gives a tree of these dimensions (at most the
// largest widget size).
QSize treeRange(i32 maxLevelWidth, i32 levelCount);

// Draws the rooted tree into the box's picture (from a white `pictureRect`)
// and resets the box's scroll positions and ranges. Builds the graph's
// levels for its current root. Iterative, so any depth will do; marks and
// lines that fall wholly outside the picture are skipped.
void drawTree(Graph& graph, TreeBox& box, const Rect& pictureRect);

} // namespace qm::ui
