#include "platform/linux/IconThemeWatch.h"

namespace lumo {

IconThemeWatch::IconThemeWatch(IconThemeProvider& provider, GMainContext* context)
    : _provider(provider), _folders(context) {}

bool IconThemeWatch::start(Handler handler) {
    _handler = std::move(handler);
    const std::shared_ptr<IconTheme> theme = _provider.theme();
    const bool watching = _folders.start(theme->searchedFolders(), [this, theme](const IconFolderReport& report) {
        folderChanged(theme, report);
    });
    // What came or went between the theme's first look and the watch is not lost: the
    // folders are compared with what was read, and any change reloads every icon.
    if (watching && theme->rereadChangedFolders() && _handler) _handler(IconChanges{{}, true});
    return watching;
}

void IconThemeWatch::folderChanged(const std::shared_ptr<IconTheme>& theme, const IconFolderReport& report) {
    // Listed afresh before anyone asks: the reload that follows must find the new files.
    if (report.overflowed) {
        const std::vector<std::string> all = theme->searchedFolders();
        theme->rereadFolders(std::set<std::string>(all.begin(), all.end()));
    } else {
        theme->rereadFolders(report.folders);
    }
    IconChanges changes;
    changes.everything = report.overflowed;
    for (const std::string& file : report.fileNames) changes.names.insert(IconTheme::iconNameOfFile(file));
    if (!changes.empty() && _handler) _handler(changes);
}

}  // namespace lumo
