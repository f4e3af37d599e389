#pragma once
// One application on disk, known by nothing but its standardized path. Every
// list of the catalog shares the one record of a path (LMAppManager::appForPath),
// so the record also carries what the grid needs to draw and filter it: the icon,
// the letter set, the keyword flag, free-form attributes and the colour state.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalog/AppServices.h"
#include "catalog/CatalogNotifications.h"
#include "color/AppColorState.h"
#include "color/ColorSortParams.h"
#include "platform/OpenResult.h"
#include "support/Image.h"
#include "support/Value.h"

namespace lumo {

class LMApp;
using LMAppRef = std::shared_ptr<LMApp>;

// What a pasteboard offers a launch: the file-names type and the URL type.
struct LaunchPasteboard {
    std::optional<std::vector<std::string>> fileNames;  // set when it carries file names
    std::optional<std::string> url;                     // set when it carries a URL
};

// The platform's process serial number: two words, both 0 when there is none.
struct ProcessSerialNumber {
    std::uint32_t highLongOfPSN = 0;
    std::uint32_t lowLongOfPSN = 0;
};

class LMApp : public std::enable_shared_from_this<LMApp> {
public:
    // initWithPath: — `services` may be null (a decoded record, a test): the name then comes
    // from the file name and the process operations find nothing.
    explicit LMApp(const std::string& path = {}, std::shared_ptr<const AppServices> services = nullptr);
    ~LMApp();
    LMApp(const LMApp&) = delete;
    LMApp& operator=(const LMApp&) = delete;

    static LMAppRef make(const std::string& path, std::shared_ptr<const AppServices> services = nullptr);

    // Identity
    void setPath(const std::string& path);
    const std::string& path() const { return _path; }
    std::string url() const;  // a file URL made from the path at each call
    // The user-visible name: the desktop's display name when it knows one, else the last
    // path component without its extension. Read once and kept.
    const std::string& name() const;
    // The name case-folded once, for sorting without folding at every comparison.
    const std::string& foldedName() const;
    // The last path component with its extension ("Mail.app"); the name-sort key.
    std::string fileName() const;
    // The file name without its extension ("Mail"): the name when the desktop knows none,
    // and what re-finding a moved favourite compares.
    std::string baseName() const;
    std::string description() const { return _path; }
    std::size_t hash() const;
    bool isEqual(const LMApp* other) const;
    bool isPathValid() const { return _pathIsValid; }
    const std::shared_ptr<const AppServices>& services() const { return _services; }

    // Archived form: {"ivDict": {"path": path}}. Decoding sets only the path.
    Value encode() const;
    static LMAppRef decode(const Value& archive);

    // Icon
    ImageRef icon() const;  // the loaded icon, or "notfound" when there is none
    bool hasIcon() const { return _icon != nullptr; }
    bool hasLoadedIcon() const;  // an icon other than the placeholder
    const ImageRef& loadedIcon() const { return _icon; }
    void setIcon(ImageRef image);
    // The icon with its colours already analysed (by the icon queue's worker). Taken as
    // they are when they were analysed with the record's current parameters; otherwise
    // the record analyses the icon again, as setIcon does.
    void setIcon(ImageRef image, AppColorState&& analysed);
    // The icon queue found no icon: true the first time since an icon last loaded or the
    // entry changed, so that a missing icon is logged once per record. Any thread.
    bool noteIconFailure() { return !_iconFailureNoted.exchange(true); }
    void resetIconToDot();
    void setIconParameters(const ColorSortParams& params);
    void loadIconWithParameters(const ColorSortParams& params);
    // The side in pixels of the loaded icon's bitmap; 0 while there is none.
    int heldIconSize() const;
    // A group draws this record `pixels` large: an icon held smaller is loaded again at
    // that size (from the icon cache when it has it). The record keeps the largest size
    // asked for, so that a load already under way at a smaller size is followed by another.
    void requireIconSize(int pixels);
    std::uint64_t fileID() const { return _fileID; }
    // The scan saw the item's content as `stamp` (FileSystem::contentStamp). A stamp other
    // than the last one means the entry was edited or replaced: its name, letters, keyword
    // flag and icon are taken afresh (the name at once, the rest at the next icon step).
    void noteContentStamp(std::uint64_t stamp);
    // The icon's file may have appeared, changed or gone: the next icon step looks it up
    // and reads it again, showing the old icon until the new one comes.
    void iconFileChanged();

    // Letters and keywords
    void findLetters();
    bool containsLetter(char letter) const;
    // The letter set in order of first taking; empty when none was computed.
    std::string letters() const;
    static std::string lettersForName(const std::string& name);
    // The keyword list of the resources, read once and held; empty (and tried again
    // next time) when missing or empty.
    static std::vector<std::string> excludedNameSubstrings();
    static void forgetExcludedNameSubstrings();  // so tests can point the resources elsewhere
    void findExcludedStringsInName();
    bool containsExcludedKeywords() const { return _containsExcludedKeywords; }

    // Attributes
    Value attributeForKey(const std::string& key) const;
    void setAttribute(const Value& value, const std::string& key);
    const ValueDict& attributes() const;

    // Process operations: each looks the running process up afresh.
    bool pid(std::int64_t& outPid) const;
    bool psn(ProcessSerialNumber& outPsn) const;
    bool isVisible() const;
    void show() const;
    void hide() const;
    bool activate() const;
    void quit() const;
    OpenResult revealInFinder() const;

    // Launch and hand-off
    // Opens the application with the pasteboard's documents. Blocks: run it off the main
    // thread (launchInBackground). Its failure path reaches the main thread.
    bool launchWithPasteboard(const LaunchPasteboard* pasteboard);
    // launchWithPasteboard on a detached thread; the record stays alive until it is done.
    void launchInBackground(std::optional<LaunchPasteboard> pasteboard);
    // The "application delegate open untitled" call of a failed launch (-43); set by the controller.
    static void setOpenUntitledHook(std::function<void()> hook);
    bool sendForDeletionWithAppBundleIdentifier(const std::string& appBundleIdentifier) const;
    bool canAcceptURL(const std::string& url) const;
    bool prefersURL(const std::string& url) const;

    // ---- colour state -------------------------------------------------------------------
    // The record owns its colour state (color/AppColorState) and announces every analysis
    // request with "N_AppIconChanged", even when nothing changed.
    void setColorSortParameters(const ColorSortParams& params);
    void freeColorSortData();
    void pickAndSortColors();
    std::vector<Value> colorArrayForPrimaryIndex(std::uint64_t primary, std::uint64_t secondary,
                                                 std::uint64_t gray) const;
    double colorSortValue() const { return _colorState.colorSortValue(); }
    const ColorSortParams& colorSortParams() const { return _colorSortParams; }
    std::int64_t hclColorCount() const { return _colorState.hclColorCount(); }
    const HCLColor* hclColors() const { return _colorState.hclColors(); }
    const std::vector<Value>& sortedColors() const { return _colorState.sortedColors(); }
    void setSortedColors(std::vector<Value> colors) { _colorState.setSortedColors(std::move(colors)); }
    // A new picture of the colour analysis at each call; the stored icon when there is none.
    ImageRef spectrumIcon() const { return _colorState.spectrumIcon(_icon); }
    const AppColorState& colorState() const { return _colorState; }
    // --------------------------------------------------------------------------------------

    // The bundle images, drawn by Lumo itself.
    static ImageRef dotImage();
    static ImageRef notFoundImage();

private:
    // The file number of the bundle; nullopt when there is no file at the path.
    std::optional<std::uint64_t> lookAtFile() const;
    // The icon load once the file is known to exist (the second half of loadIconWithParameters).
    void loadIconOfFile(const ColorSortParams& params, std::uint64_t fileNumber);
    void queueIconLoad();
    void deliverLaunchFailure(long errorCode);

    // A catalog holds thousands of records: the small fields sit together, and the
    // attributes few records have are made when the first is set.
    std::string _path;
    std::size_t _pathHash = 0;  // of _path, made when it is set: sets of thousands of records ask for it
    ImageRef _icon;
    std::shared_ptr<const std::string> _letters;  // replaced, never edited in place
    std::uint64_t _fileID = 0;
    std::uint64_t _contentStamp = 0;  // 0 until a scan saw the item
    int _requiredIconSize = 0;  // the largest size a group asked for, in pixels
    bool _pathIsValid = false;
    bool _containsExcludedKeywords = false;
    std::atomic<bool> _iconFailureNoted{false};  // until an icon loads or the entry changes
    std::unique_ptr<ValueDict> _attributes;  // null while there are none
    std::shared_ptr<const AppServices> _services;
    mutable std::optional<std::string> _name;
    mutable std::optional<std::string> _foldedName;

    // colour state: the parameters as the catalog last handed them, and the analysis
    ColorSortParams _colorSortParams;
    AppColorState _colorState;
};

// The catalog's colour order: ascending colour sort value (-1, 0 or 1).
int CompareAppsByColor(const LMAppRef& a, const LMAppRef& b);

// Hashing and equality by path, for containers of records.
struct LMAppPathHash {
    std::size_t operator()(const LMAppRef& app) const { return app ? app->hash() : 0; }
};
struct LMAppPathEqual {
    bool operator()(const LMAppRef& a, const LMAppRef& b) const {
        return a == b || (a && b && a->path() == b->path());
    }
};

}  // namespace lumo
