#pragma once
// Draws any core image (a bitmap, or a recorded picture) into a bitmap of a given
// size with QPainter: the raster step that the core itself does not have.

#include <memory>

#include "support/Bitmap.h"
#include "support/Image.h"

namespace lumo {

std::shared_ptr<const Bitmap> renderImageToBitmap(const Image& image, int width, int height);

// Installs renderImageToBitmap as the colour analysis's offscreen renderer.
void installOffscreenImageRenderer();

}  // namespace lumo
