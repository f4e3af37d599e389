#pragma once
// Every preference key of Lumo, its type, its default and who registers and
// observes it: the one place where defaults are written down.

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "support/LMKVO.h"
#include "support/PreferenceKeys.h"
#include "support/PreferenceRange.h"
#include "support/Value.h"

namespace lumo {

class Preferences;

enum class PreferenceType { Integer, Float, Bool, String, Color, FolderList, PathList };

// Who registers a key's default.
enum class Registrar {
    AppManager,        // the catalog's observer table
    Controller,        // the controller's observer table
    GridView,          // the grid's observer table
    Panel,             // the panel's observer table
    GroupBar,          // the group bar's observer table
    Welcome,           // the welcome assistant's defaults
    ScanFolderList,    // the scan-folder list controller
    None,              // not registered
};

struct PreferenceRow {
    std::string key;
    PreferenceType type;
    Value defaultValue;         // null when the key has no default
    Registrar registrar;
    std::string observer;       // the catalog's or the controller's method for the key, empty when none
    bool observedByAppManager;  // the scan-folder rows, observed by the catalog though registered elsewhere
    std::optional<PreferenceRange> range;  // the values its control offers; none when any value of the type goes
};

// The rows in their fixed order. Defaults that depend on the desktop (the scan
// folders) are computed from the environment at each call.
std::vector<PreferenceRow> preferenceTable();

// The range of the setting `key`; none for a setting that takes any value of its type.
std::optional<PreferenceRange> preferenceRangeFor(const std::string& key);
// `store`'s number for `key` brought inside the key's range: for readers that would
// misdraw a value a hand-edited file holds (an opacity of 5, an icon size of -3).
double numberWithinRange(const Preferences& store, const std::string& key);

// key -> default of the rows one registrar registers.
ValueDict defaultsRegisteredBy(Registrar registrar);

// One preference a class observes and the name of the method that handles it.
struct PreferenceObservation {
    std::string key;
    std::string selector;
};
using PreferenceObservations = std::vector<PreferenceObservation>;

// `keys`, each handled by the one method `selector`.
PreferenceObservations observedBy(const std::string& selector, std::initializer_list<const char*> keys);

// The observer table of a class, built afresh on `store`: an entry for each row
// `registrar` registers, with its default (and its method when `observations` name
// one, the store then as context), followed by an entry without a default for each
// observed key that another class registers. Rows without a method only register.
ObserverTable observerTableFor(Registrar registrar, Preferences& store, const PreferenceObservations& observations);
// The same for a class that registers no default of its own.
ObserverTable observerTableFor(Preferences& store, const PreferenceObservations& observations);

// The methods written in the rows: those of the catalog (AppManager, with the
// scan-folder rows it observes) or of the controller (Controller).
PreferenceObservations observationsInRowsOf(Registrar registrar);
// observerTableFor(registrar, store, observationsInRowsOf(registrar)).
ObserverTable observerTableFor(Registrar registrar, Preferences& store);

// The default scan folders: {"path": folder} for each XDG applications folder, the
// ones under the home folder written with "~".
Value defaultSearchDirectories();

}  // namespace lumo
