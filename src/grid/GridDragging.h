#pragma once
// Drags as the grid sees them: what a drag over it carries, what it answers,
// and what it hands the desktop to start an icon drag. The widget adapter turns
// the toolkit's drag events into these records.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/Geometry.h"
#include "support/Image.h"
#include "support/Value.h"

namespace lumo {

// A drag over the grid: where it is and what its pasteboard holds.
struct DraggingInfo {
    Point locationInWindow;
    std::uint64_t modifierFlags = 0;       // ModifierFlag bits held during the drag
    std::optional<ByteData> lumoAppData;   // set when it carries Lumo's icon type
    std::vector<std::string> fileNames;    // local files, in the drag's order
    std::vector<std::string> urls;         // addresses that are not local files
    bool hasFiles() const { return !fileNames.empty() || !urls.empty(); }
};

// What a drop at the place under the pointer would do.
enum class DragOperation {
    None,
    Generic,  // opens the dragged items with an application
    Move,     // moves an icon
};

// An icon drag to start: its image (the icon at half opacity over the icon's
// square, `imageRect`, view coordinates), the pressed point and what it carries.
struct IconDrag {
    ImageRef icon;
    double iconOpacity = 0.5;
    Rect imageRect;
    Point pressPoint;
    ByteData payload;     // under Lumo's own type
    std::string fileURL;  // the entry's file URL, for other programs
};

}  // namespace lumo
