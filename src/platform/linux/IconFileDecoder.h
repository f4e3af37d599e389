#pragma once
// One icon file decoded for the icon queue's workers, within bounds: a bitmap
// that declares more pixels than any icon has is refused before it is read, and
// the pixels being decoded at once, by all the workers together, stay within one
// shared budget (a worker waits for room). Eight workers meeting eight huge
// images otherwise held all of them at full size at the same time.

#include <QImage>
#include <cstdint>
#include <string>

#include "support/MemoryBudget.h"

namespace lumo {

// Bitmap icons larger than this on a side are refused unread.
inline constexpr int kLargestIconFileSide = 2048;
// What the workers may hold at once while they decode: room for two of the largest.
inline constexpr std::uint64_t kIconDecodeBudgetBytes = std::uint64_t{64} << 20;

// The budget every decode takes its room from.
MemoryBudget& iconDecodeBudget();

// The image of `file` fitted (aspect kept) into a `pixelSize` square, as
// Format_RGBA8888_Premultiplied; a null image when the file cannot be decoded
// or is refused. Vector images are drawn at the size itself. Safe from any thread.
QImage decodeIconFile(const std::string& file, int pixelSize);

}  // namespace lumo
