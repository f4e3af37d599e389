// What changed in the scan folders while Lumo was not running: each scan keeps a
// digest of the folders with the catalog; a launch that shows the stored catalog
// takes the digest again once the watch runs, and a difference brings the usual scan.

#include "catalog/LMAppManager.h"
#include "catalog/StandardPath.h"
#include "platform/DirectoryWatch.h"
#include "support/PropertyList.h"

namespace lumo {

namespace {
constexpr const char* kFoldersKey = "folders";
constexpr const char* kDepthKey = "depth";
constexpr const char* kStampKey = "stamp";

Value pathValues(const PathList& paths) {
    ValueArray values;
    for (const std::string& path : paths) values.emplace_back(path);
    return Value(std::move(values));
}
}  // namespace

void LMAppManager::keepScanFoldersStamp() {
    if (!_query.watch) return;
    const PathList folders = uniquedPathsToScan();
    const auto depth = static_cast<int>(_maxRecursionDepth);
    _stampCheck.start(*_query.watch, folders, depth, [this, folders, depth](const std::string& stamp) {
        if (stamp.empty()) return;
        writeContent(Value::dictionary({{kFoldersKey, pathValues(folders)},
                                        {kDepthKey, Value(static_cast<long long>(depth))},
                                        {kStampKey, Value(stamp)}}),
                     kScanFoldersFile, kUserDomain);
    });
}

void LMAppManager::checkStoredCatalogAgainstFolders() {
    if (!_storedCatalogUnchecked || !_query.watch) return;
    _storedCatalogUnchecked = false;
    const PlistReadResult kept =
        readPropertyListFile(appendingPathComponent(userApplicationSupportFolder(), kScanFoldersFile));
    updateMaxRecursionDepth();
    const PathList folders = uniquedPathsToScan();
    const auto depth = static_cast<int>(_maxRecursionDepth);
    // Another set of folders or depth is another scan, whatever the digest says.
    const bool sameScope = kept.ok() && kept.value[kFoldersKey] == pathValues(folders) &&
                           kept.value[kDepthKey].isNumber() && kept.value[kDepthKey].toInteger() == depth;
    const Value keptStamp = sameScope ? kept.value[kStampKey] : Value();
    _stampCheck.start(*_query.watch, folders, depth, [this, keptStamp](const std::string& stamp) {
        if (stamp.empty()) return;  // the desktop cannot tell
        if (!keptStamp.isString() || keptStamp.asString() != stamp) startFullScanTimer();
    });
}

}  // namespace lumo
