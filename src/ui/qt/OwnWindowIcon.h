#pragma once
// Lumo's own icon as the program shows it, from the pictures rendered from its
// scalable icon at build time (lumo-16.png … lumo-128.png among the resources).
// Loading the SVG itself at start would bring in the SVG engine and its libraries
// for this one icon; the SVG stays for the desktop (menus, docks, the icon theme).

#include <QIcon>
#include <QImage>

#include <vector>

namespace lumo {

// The sides the pictures are rendered at.
const std::vector<int>& ownIconSides();

// The picture of `side` pixels; null when it was not made.
QImage ownIconPicture(int side);

// The window icon from every picture found; where none is, the icon theme's "lumo"
// (the scalable one), so that the windows never go without.
QIcon ownWindowIcon();

}  // namespace lumo
