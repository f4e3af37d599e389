#pragma once
// The pieces of a partial redraw, asked about one cell after another. A filter key
// reports hundreds of pieces and a large grid has thousands of cells: testing every
// cell against every piece took longer than drawing the cells that changed. Cells of
// one row share their top and bottom, so the pieces that reach a row are picked once
// and the row's cells are tested against those alone.

#include <cstddef>
#include <vector>

#include "support/Geometry.h"

namespace lumo {

class DirtyPieces {
public:
    // `pieces` empty (or a single one) means the dirty rectangle alone. Both must
    // outlive this object.
    DirtyPieces(const Rect& dirtyRect, const std::vector<Rect>& pieces) : _dirty(dirtyRect), _pieces(pieces) {}

    // Whether `cell` meets the dirty rectangle and one of the pieces.
    bool meets(const Rect& cell);

private:
    void pickPiecesAcross(double minY, double maxY);

    const Rect& _dirty;
    const std::vector<Rect>& _pieces;
    bool _hasBand = false;
    double _bandMinY = 0, _bandMaxY = 0;
    std::vector<std::size_t> _piecesInBand;
};

}  // namespace lumo
