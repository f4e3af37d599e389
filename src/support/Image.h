#pragma once
// A drawable image, shared by pointer: a bitmap, or a picture (recorded canvas
// operations that any canvas can replay), with a name and a size in points.

#include <memory>
#include <string>

#include "support/Bitmap.h"
#include "support/Geometry.h"

namespace lumo {

class Picture;

class Image {
public:
    static std::shared_ptr<Image> fromBitmap(std::shared_ptr<const Bitmap> bitmap, std::string name = {});
    // A picture drawn in the rectangle (0, 0, size).
    static std::shared_ptr<Image> fromPicture(std::shared_ptr<const Picture> picture, Size size,
                                              std::string name = {});

    const std::string& name() const { return _name; }
    Size size() const { return _size; }
    const std::shared_ptr<const Bitmap>& bitmap() const { return _bitmap; }
    const std::shared_ptr<const Picture>& picture() const { return _picture; }

private:
    std::string _name;
    Size _size;
    std::shared_ptr<const Bitmap> _bitmap;
    std::shared_ptr<const Picture> _picture;
};

using ImageRef = std::shared_ptr<const Image>;

}  // namespace lumo
