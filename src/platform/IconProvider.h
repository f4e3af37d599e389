#pragma once
// The icon of an application as a square RGBA premultiplied bitmap.

#include <memory>
#include <string>

#include "support/Bitmap.h"

namespace lumo {

class IconProvider {
public:
    virtual ~IconProvider() = default;
    // The icon of the application at `appPath`, `pixelSize` pixels square; null when it
    // has none. Called from the icon queue's worker threads, several at once.
    virtual std::shared_ptr<const Bitmap> iconForApplication(const std::string& appPath, int pixelSize) = 0;
};

}  // namespace lumo
