// The catalog's answers to the folder-scan events. The folder scan and the live
// query fill these in; until they exist a rescan request changes nothing.

#include "catalog/LMAppManager.h"

namespace lumo {

void LMAppManager::scanPathListDidChange() {}

void LMAppManager::startSpotlightQuery() {}

}  // namespace lumo
