#pragma once
// Lumo's icon in docks, on Qt and the session bus: the progress goes out as the
// launcher-entry signal, the picture becomes the icon of Lumo's windows.

#include <QIcon>

#include <string>

#include "platform/DockTile.h"
#include "platform/linux/LauncherEntry.h"

namespace lumo {

class QtDockTile : public DockTile {
public:
    // `blankIconFile`: the picture without decoration, any format Qt reads (SVG too);
    // read only where the picture made at build time at the tile's side is missing.
    QtDockTile(const std::string& desktopFileId, std::string blankIconFile);

    ImageRef blankIcon() override;
    void setIconImage(ImageRef image) override;
    void setProgress(double fraction, bool visible) override;

private:
    static constexpr int kIconSide = 128;

    LauncherEntry _entry;
    std::string _blankIconFile;
    ImageRef _blank;
    bool _blankRead = false;
    QIcon _normalIcon;
    bool _showingOther = false;
};

}  // namespace lumo
