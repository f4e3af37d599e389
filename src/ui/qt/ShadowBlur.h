#pragma once
// The soft shadow under text: a Gaussian blur approximated by three box blurs,
// which is what the eye cannot tell apart at shadow sizes and costs little.

#include <QImage>

namespace lumo {

// Blurs `image` (Format_ARGB32_Premultiplied) in place with a standard deviation of
// `sigma` pixels; pixels outside the image count as transparent.
void blurImage(QImage& image, double sigma);

}  // namespace lumo
