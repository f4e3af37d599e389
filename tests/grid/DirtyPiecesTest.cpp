#include "grid/DirtyPieces.h"

#include <gtest/gtest.h>

#include <vector>

namespace lumo {
namespace {

// The plain answer: the cell meets the dirty rectangle and at least one piece.
bool meetsSomePiece(const Rect& cell, const Rect& dirty, const std::vector<Rect>& pieces) {
    if (!intersects(cell, dirty)) return false;
    if (pieces.size() <= 1) return true;
    for (const Rect& piece : pieces)
        if (intersects(cell, piece)) return true;
    return false;
}

// Cells asked row by row, as the painter asks them, against pieces that lie across
// rows, inside one cell, on a cell's edge only, and out of order: each answer is the
// one that tests every piece, also when rows of other heights come between.
TEST(DirtyPieces, AnswersAsTestingEveryPieceDoesForARowAfterRow) {
    const std::vector<Rect> pieces = {
        Rect(40, 0, 20, 20),    // one cell of the first row
        Rect(0, 45, 200, 10),   // across the third row
        Rect(100, 20, 20, 0),   // empty
        Rect(20, 60, 20, 20),   // the fourth row's second cell, touching the third row
        Rect(150, 10, 5, 30),   // down through the first two rows
    };
    const Rect dirty(0, 0, 200, 80);
    DirtyPieces index(dirty, pieces);
    int drawn = 0;
    const double heights[] = {20, 20, 20, 20, 7, 20};
    double y = 0;
    for (double height : heights) {
        for (double x = 0; x < 220; x += 20) {
            const Rect cell(x, y, 20, height);
            const bool expected = meetsSomePiece(cell, dirty, pieces);
            EXPECT_EQ(index.meets(cell), expected) << x << "," << y << " height " << height;
            drawn += expected ? 1 : 0;
        }
        y += height;
        if (height == 7) y = 40;  // a row asked again after another one
    }
    EXPECT_GT(drawn, 5);
    EXPECT_LT(drawn, 40);
}

TEST(DirtyPieces, NoPiecesOrOneMeansTheDirtyRectangleAlone) {
    const Rect dirty(0, 0, 50, 50);
    for (const std::vector<Rect>& pieces : {std::vector<Rect>{}, std::vector<Rect>{Rect(200, 200, 5, 5)}}) {
        DirtyPieces index(dirty, pieces);
        EXPECT_TRUE(index.meets(Rect(10, 10, 20, 20)));
        EXPECT_FALSE(index.meets(Rect(60, 10, 20, 20)));
        EXPECT_FALSE(index.meets(Rect(50, 10, 20, 20)));  // touching the edge only
    }
}

}  // namespace
}  // namespace lumo
