#pragma once
// The colour value records of the icon analysis: three components, then alpha,
// passed and returned by value. Every conversion carries alpha through unchanged.

namespace lumo {

// R, G, B in 0..1, linear or gamma-encoded as each operation says.
struct RGBColor {
    double r = 0, g = 0, b = 0, alpha = 0;
};

// X, Y, Z relative to a white of Y = 1.
struct XYZColor {
    double x = 0, y = 0, z = 0, alpha = 0;
};

// CIE 1976 L*u*v*: L* is 0..100 for colours inside the gamut.
struct LuvColor {
    double l = 0, u = 0, v = 0, alpha = 0;
};

// The polar form of L*u*v*: chroma C* = sqrt(u*^2 + v*^2), hue angle h in radians in (-pi, pi].
struct LChColor {
    double l = 0, c = 0, h = 0, alpha = 0;
};

}  // namespace lumo
