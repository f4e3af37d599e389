#pragma once
// The simple drawn pictures a document can hold, by name, with their words:
//
//   !keys Super Tab                  key caps joined by "+"
//   !panel [filter TEXT] [select N]  the launcher panel: group bar, a grid of icons,
//                                    the typed filter faded in over it
//   !groups Favorites *Total Running the group bar's tabs; a "*" marks the one shown
//   !drop                            a document dropped onto an application's icon
//   !tabs Appearance *Triggers ...   a window's tabs, as in the preferences
//   !corner [top-left|top-right|bottom-left|bottom-right]
//                                    the screen with a hot corner marked

#include <string>
#include <vector>

class QPainter;
class QRectF;

namespace lumo::document {

// The height the picture takes; negative when no picture has that name.
double pictureHeight(const std::string& name);

// Draws the picture centred in `area`. False (and nothing drawn) for an unknown name.
bool drawPicture(QPainter& painter, const QRectF& area, const std::string& name,
                 const std::vector<std::string>& words);

}  // namespace lumo::document
