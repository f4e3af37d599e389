#pragma once
// The favourites are stored twice: in bunches (UserApplications.plist) and as one
// flat list in the user's own order (UserApplications1D.plist). The two files are
// written one after the other, bunches first, so after a crash between the writes
// the bunches are the newer: they say which applications are favourites, and the
// flat file only contributes its order.

#include "catalog/LMAppManager.h"  // AppList, AppColumns

namespace lumo {

// Makes `flat` hold exactly the applications of `bunches`, each once: the ones it
// already holds keep their order, the missing ones follow in bunch order. True
// when `flat` changed.
bool reconcileFlatFavorites(const AppColumns& bunches, AppList& flat);

// One bunch per application of `flat`: the bunches rebuilt when only the flat
// file survived.
AppColumns bunchesFromFlatFavorites(const AppList& flat);

}  // namespace lumo
