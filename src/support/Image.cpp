/*
 * Builds images around either a bitmap, sized by its pixels, or a picture with a given size; the
 * other pointer stays null.
 */
#include "support/Image.h"

namespace lumo {

std::shared_ptr<Image> Image::fromBitmap(std::shared_ptr<const Bitmap> bitmap, std::string name) {
    auto image = std::make_shared<Image>();
    // Read before the move below empties `bitmap`; a null bitmap leaves the size zero.
    if (bitmap) image->_size = {double(bitmap->width()), double(bitmap->height())};
    image->_bitmap = std::move(bitmap);
    image->_name = std::move(name);
    return image;
}

std::shared_ptr<Image> Image::fromPicture(std::shared_ptr<const Picture> picture, Size size, std::string name) {
    auto image = std::make_shared<Image>();
    image->_picture = std::move(picture);
    image->_size = size;
    image->_name = std::move(name);
    return image;
}

}  // namespace lumo
