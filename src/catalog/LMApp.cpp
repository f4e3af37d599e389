#include "catalog/LMApp.h"

#include <algorithm>
#include <functional>

#include "catalog/CatalogNotifications.h"
#include "catalog/IconLoadOperation.h"
#include "catalog/IconLoader.h"
#include "catalog/StandardPath.h"
#include "platform/BundleInfo.h"
#include "platform/FileSystem.h"
#include "support/Log.h"
#include "support/NotificationCenter.h"
#include "support/Unicode.h"

namespace lumo {

LMApp::LMApp(const std::string& path, std::shared_ptr<const AppServices> services)
    : _path(standardizedPath(path)), _pathHash(std::hash<std::string>{}(_path)), _icon(dotImage()), _services(std::move(services)) {}

LMApp::~LMApp() = default;

LMAppRef LMApp::make(const std::string& path, std::shared_ptr<const AppServices> services) {
    return std::make_shared<LMApp>(path, std::move(services));
}

void LMApp::setPath(const std::string& path) {
    std::string standardized = standardizedPath(path);
    if (standardized == _path) return;
    _path = std::move(standardized);
    _pathHash = std::hash<std::string>{}(_path);
    _name.reset();
    _foldedName.reset();
    loadIconWithParameters(_colorSortParams);
}

std::string LMApp::url() const { return fileURLForPath(_path); }

const std::string& LMApp::name() const {
    if (!_name) {
        std::optional<std::string> displayName;
        if (_services && _services->bundleInfo) displayName = _services->bundleInfo->displayName(_path);
        if (displayName && !displayName->empty())
            _name = std::move(*displayName);
        else
            _name = baseName();
    }
    return *_name;
}

const std::string& LMApp::foldedName() const {
    if (!_foldedName) _foldedName = foldCase(name());
    return *_foldedName;
}

std::string LMApp::fileName() const { return lastPathComponent(_path); }

std::string LMApp::baseName() const { return deletingPathExtension(fileName()); }

std::size_t LMApp::hash() const { return _pathHash; }

bool LMApp::isEqual(const LMApp* other) const {
    if (other == this) return true;
    if (!other) return false;
    return _path == other->_path;
}

Value LMApp::encode() const {
    return Value::dictionary({{"ivDict", Value::dictionary({{"path", Value(_path)}})}});
}

LMAppRef LMApp::decode(const Value& archive) {
    const Value& path = archive["ivDict"]["path"];
    if (!path.isString()) return nullptr;
    auto app = std::make_shared<LMApp>();
    // Only the path travels: the receiver looks the catalog's own record up by it.
    app->_path = path.asString();
    app->_pathHash = std::hash<std::string>{}(app->_path);
    app->_icon = nullptr;
    return app;
}

// ---- icon ----

ImageRef LMApp::icon() const { return _icon ? _icon : notFoundImage(); }

bool LMApp::hasLoadedIcon() const { return _icon && _icon != dotImage(); }

void LMApp::setIcon(ImageRef image) {
    if (image == _icon) return;
    _icon = std::move(image);
    freeColorSortData();
    setColorSortParameters(_colorSortParams);
}

void LMApp::setIcon(ImageRef image, AppColorState&& analysed) {
    if (image == _icon) return;
    _iconFailureNoted = false;  // a later loss is news again
    if (!(analysed.colorSortParams() == _colorSortParams)) {
        setIcon(std::move(image));
        return;
    }
    _icon = std::move(image);
    _colorState = std::move(analysed);
    // A group asked for a larger icon while this one was on its way.
    if (_icon && heldIconSize() < _requiredIconSize) queueIconLoad();
    NotificationCenter::defaultCenter().post(kAppIconChangedNotification, this);
}

int LMApp::heldIconSize() const {
    if (!hasLoadedIcon() || !_icon->bitmap()) return 0;
    return _icon->bitmap()->width();
}

void LMApp::requireIconSize(int pixels) {
    const int wanted = std::min(pixels, int(kMaximumLoadedIconSize));
    if (wanted <= _requiredIconSize) return;
    _requiredIconSize = wanted;
    // Only an icon the queue loaded from the file is loaded again; until the first load
    // was asked for (a file number known), the catalog's own load brings it.
    if (_fileID != 0 && hasLoadedIcon() && heldIconSize() < wanted && _services && _services->iconProvider)
        queueIconLoad();
}

void LMApp::noteContentStamp(std::uint64_t stamp) {
    if (stamp == 0) return;
    const bool changed = _contentStamp != 0 && stamp != _contentStamp;
    _contentStamp = stamp;
    if (!changed) return;
    _name.reset();
    _foldedName.reset();
    _fileID = 0;  // the icon is read again, and the old one shown until then
    _iconFailureNoted = false;
}

void LMApp::iconFileChanged() {
    _fileID = 0;
    _iconFailureNoted = false;  // what the new file lacks is news
}

void LMApp::resetIconToDot() {
    _icon = dotImage();
    _fileID = 0;
}

void LMApp::setIconParameters(const ColorSortParams& params) {
    findLetters();
    findExcludedStringsInName();
    // One look at the file says whether it exists and which file it is: the catalog
    // asks this of every record in a row, on the main thread.
    const std::optional<std::uint64_t> fileNumber = lookAtFile();
    if (!fileNumber) {
        _pathIsValid = false;
        _colorSortParams = params;
        setIcon(nullptr);
        return;
    }
    _pathIsValid = true;
    loadIconOfFile(params, *fileNumber);
}

void LMApp::loadIconWithParameters(const ColorSortParams& params) {
    const std::optional<std::uint64_t> fileNumber = lookAtFile();
    if (!fileNumber) {
        logFormat("%s", ("The file \"" + _path + "\" couldn't be read because there is no such file.").c_str());
        _colorSortParams = params;
        setIcon(nullptr);
        return;
    }
    loadIconOfFile(params, *fileNumber);
}

std::optional<std::uint64_t> LMApp::lookAtFile() const {
    FileSystem* fs = _services ? _services->fileSystem : nullptr;
    return fs ? fs->fileNumber(_path) : std::nullopt;
}

void LMApp::loadIconOfFile(const ColorSortParams& params, std::uint64_t fileNumber) {
    if (params.iconSize == _colorSortParams.iconSize && fileNumber == _fileID && hasLoadedIcon()) {
        setColorSortParameters(params);  // the icon is current; only the analysis may change
        return;
    }
    _fileID = fileNumber;
    _colorSortParams = params;
    queueIconLoad();
}

void LMApp::queueIconLoad() {
    LMAppRef self = weak_from_this().lock();
    if (!self || !_services) return;  // only records owned by the catalog receive icons
    IconLoader::sharedIconLoader().loadIcon(_path, _colorSortParams, _requiredIconSize, self,
                                            _services->iconProvider, _services->iconCache);
}

// ---- attributes ----

Value LMApp::attributeForKey(const std::string& key) const {
    if (key.empty() || !_attributes) return Value();
    auto it = _attributes->find(key);
    return it == _attributes->end() ? Value() : it->second;
}

void LMApp::setAttribute(const Value& value, const std::string& key) {
    if (key.empty() || value.isNull()) return;
    if (!_attributes) _attributes = std::make_unique<ValueDict>();
    (*_attributes)[key] = value;
}

const ValueDict& LMApp::attributes() const {
    static const ValueDict none;
    return _attributes ? *_attributes : none;
}

// ---- colour state ----

void LMApp::setColorSortParameters(const ColorSortParams& params) {
    const ImageRef icon = _icon;  // held: an observer of the announcement may replace it
    _colorState.setColorSortParameters(params, icon, name());
    _colorSortParams = _colorState.colorSortParams();
    NotificationCenter::defaultCenter().post(kAppIconChangedNotification, this);
}

void LMApp::freeColorSortData() { _colorState.freeColorSortData(); }

void LMApp::pickAndSortColors() { _colorState.pickAndSortColors(name()); }

std::vector<Value> LMApp::colorArrayForPrimaryIndex(std::uint64_t primary, std::uint64_t secondary,
                                                    std::uint64_t gray) const {
    return _colorState.colorArrayForPrimaryIndex(primary, secondary, gray);
}

int CompareAppsByColor(const LMAppRef& a, const LMAppRef& b) {
    return CompareAppsByColor(a->colorState(), b->colorState());
}

}  // namespace lumo
