#include "grid/DirtyPieces.h"

namespace lumo {

bool DirtyPieces::meets(const Rect& cell) {
    if (!intersects(cell, _dirty)) return false;
    if (_pieces.size() <= 1) return true;
    if (!_hasBand || cell.minY() != _bandMinY || cell.maxY() != _bandMaxY) pickPiecesAcross(cell.minY(), cell.maxY());
    for (std::size_t index : _piecesInBand)
        if (intersects(cell, _pieces[index])) return true;
    return false;
}

// Every piece that overlaps the band from `minY` to `maxY`: a cell in the band can meet no other.
void DirtyPieces::pickPiecesAcross(double minY, double maxY) {
    _hasBand = true;
    _bandMinY = minY;
    _bandMaxY = maxY;
    _piecesInBand.clear();
    for (std::size_t i = 0; i < _pieces.size(); ++i)
        if (_pieces[i].minY() < maxY && _pieces[i].maxY() > minY) _piecesInBand.push_back(i);
}

}  // namespace lumo
