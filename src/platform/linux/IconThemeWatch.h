#pragma once
// Keeps the icons of a running Lumo true to the icon folders: the folders the
// provider's theme searches are watched, a change there is listed afresh in the
// theme at once, and the names of the icons that appeared, changed or went are
// handed on (the catalog reloads the icons that go by them). After the theme
// itself changed, start() again watches the new theme's folders.

#include <functional>

#include "platform/IconProvider.h"
#include "platform/linux/IconFolderWatch.h"
#include "platform/linux/IconThemeProvider.h"

namespace lumo {

class IconThemeWatch {
public:
    using Handler = std::function<void(const IconChanges&)>;

    explicit IconThemeWatch(IconThemeProvider& provider, GMainContext* context = nullptr);
    // Watches the folders of the provider's theme now (replacing what was watched); a
    // folder that changed since the theme read it hands on `everything` at once.
    bool start(Handler handler);
    void stop() { _folders.stop(); }
    const IconFolderWatch& folders() const { return _folders; }

private:
    void folderChanged(const std::shared_ptr<IconTheme>& theme, const IconFolderReport& report);

    IconThemeProvider& _provider;
    IconFolderWatch _folders;
    Handler _handler;
};

}  // namespace lumo
