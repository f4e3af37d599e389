#pragma once
// How one cell of the grid looks: whether its icon is drawn at full opacity,
// whether it gets the highlight shape and whether it gets the drop marker. The
// answers depend on the grid's selection, modifier keys and filter, the drag in
// progress and the catalog. One set of rules serves one drawing pass, so the
// catalog's lists are read into sets once, not once per cell.

#include <cstdint>
#include <string_view>
#include <unordered_set>

#include "grid/DrawingDragState.h"
#include "grid/LMIconView.h"

namespace lumo {

class GridCellRules {
public:
    // `view` and `drag` must outlive the rules; `mouseButtonHeld` is the pressed look.
    GridCellRules(const LMIconView& view, const GridDragState& drag, bool mouseButtonHeld);

    bool isOpaque(std::uint64_t row, std::uint64_t col) const;
    bool isHighlighted(std::uint64_t row, std::uint64_t col) const;
    bool isDecorated(std::uint64_t row, std::uint64_t col) const;
    bool isRunning(const LMAppRef& app) const;

private:
    bool isSelectedCell(std::uint64_t row, std::uint64_t col) const;
    bool isFadedByDrag(const LMAppRef& app, std::uint64_t row, std::uint64_t col) const;
    bool isFadedByGroup(const LMAppRef& app) const;
    bool isDroppable(const LMAppRef& app) const;
    bool isExcluded(const LMAppRef& app) const;

    const LMIconView& _view;
    const GridDragState& _drag;
    bool _mouseButtonHeld;
    // Paths, since a path names exactly one record of the catalog.
    std::unordered_set<std::string_view> _excludedPaths;
    std::unordered_set<std::string_view> _droppablePaths;
};

// The same application record, or records of the same path.
bool isSameApp(const LMAppRef& a, const LMAppRef& b);

}  // namespace lumo
