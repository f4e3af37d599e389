/*
 * Edits the stored list of scan folders by copying it, changing the copy and writing it back
 * through store, so the setting stays the only place the rows live. The object itself holds just
 * the selection, which insertPaths, acceptDrop and removeSelection bring in line with the rows
 * they changed. A drag passes from writeRows through validateDrop to acceptDrop, which hands moves
 * to moveObjectsInArrangedObjectsFromIndexes and outside files to insertPaths.
 */
#include "shell/LMArrayController.h"

#include <algorithm>
#include <limits>

#include "catalog/StandardPath.h"
#include "platform/FileSystem.h"
#include "support/PreferenceTable.h"
#include "support/PreferenceKeys.h"
#include "support/Preferences.h"
#include "support/XdgPaths.h"

namespace lumo {

namespace {
constexpr const char* kPathKey = "path";

Value folderRow(const std::string& path) { return Value::dictionary({{kPathKey, path}}); }

// Gives an empty string for a row of any other shape, so callers need no type checks of their own.
std::string rowPath(const Value& row) {
    if (!row.isDictionary()) return {};
    auto found = row.asDictionary().find(kPathKey);
    if (found == row.asDictionary().end() || !found->second.isString()) return {};
    return found->second.asString();
}

// The spelling a folder is stored in: standardized, the home folder as "~".
std::string storedSpelling(const std::string& path) {
    return xdg::abbreviateWithTilde(standardizedPath(path));
}
}  // namespace

LMArrayController::LMArrayController(Preferences& userDefaults, FileSystem* fileSystem)
    : _userDefaults(userDefaults), _fileSystem(fileSystem) {}

void LMArrayController::registerDefaultsAndConvert(Preferences& userDefaults) {
    userDefaults.registerDefaults(defaultsRegisteredBy(Registrar::ScanFolderList));
    const Value& older = userDefaults.objectForKey(kScanDirectoriesKey);
    if (!older.isArray() || older.asArray().empty()) return;
    ValueArray rows;
    for (const Value& path : older.asArray())
        if (path.isString()) rows.push_back(folderRow(path.asString()));
    userDefaults.setObject(kSearchDirectoriesKey, Value(std::move(rows)));
    // If the older key stayed, the next start would convert it again and overwrite the list edited
    // since.
    userDefaults.removeObjectForKey(kScanDirectoriesKey);
}

const ValueArray& LMArrayController::arrangedObjects() const {
    // Static, because the function returns a reference that must outlive the call.
    static const ValueArray kNoRows;
    const Value& rows = _userDefaults.objectForKey(kSearchDirectoriesKey);
    return rows.isArray() ? rows.asArray() : kNoRows;
}

std::string LMArrayController::pathAt(std::size_t row) const {
    const ValueArray& rows = arrangedObjects();
    return row < rows.size() ? rowPath(rows[row]) : std::string();
}

void LMArrayController::setSelectionIndexes(IndexSet selection) { _selection = std::move(selection); }

std::optional<std::size_t> LMArrayController::selectionIndex() const {
    if (_selection.empty()) return std::nullopt;
    return *_selection.begin();
}

// The result may equal `size`, which means after the last row. Negative numbers are caught before
// the cast, which would turn them into huge ones.
std::size_t LMArrayController::clampedIndex(std::int64_t index, std::size_t size) const {
    if (index < 0) return 0;
    return std::min(static_cast<std::size_t>(index), size);
}

void LMArrayController::store(ValueArray rows) { _userDefaults.setObject(kSearchDirectoriesKey, Value(std::move(rows))); }

void LMArrayController::insertPaths(const std::vector<std::string>& paths, std::int64_t index) {
    if (paths.empty()) return;
    // A copy, since the reference from arrangedObjects does not outlast the store below.
    ValueArray rows = arrangedObjects();
    std::set<std::string> listed;
    for (const Value& row : rows) listed.insert(rowPath(row));
    std::size_t at = clampedIndex(index, rows.size());
    IndexSet inserted;
    for (const std::string& path : paths) {
        std::string spelling = storedSpelling(path);
        // The set also takes in each new spelling, so a folder named twice in `paths` is inserted
        // once.
        if (spelling.empty() || !listed.insert(spelling).second) continue;
        rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at), folderRow(spelling));
        // Moving on by one keeps the folders in the order given: two new ones at index 1 land in
        // rows 1 and 2.
        inserted.insert(at++);
    }
    // Nothing new means no write, and the selection stays as it was.
    if (inserted.empty()) return;
    store(std::move(rows));
    _selection = std::move(inserted);
}

void LMArrayController::insertChosenPaths(const std::vector<std::string>& paths) {
    std::optional<std::size_t> selected = selectionIndex();
    insertPaths(paths, selected ? static_cast<std::int64_t>(*selected) + 1 : 0);
}

// Takes the rows from the highest index down and puts each in front of those already moved, which
// keeps their order. Rows A B C D E with indexes 1 and 3 and target 3 become A C B D E: D stays at
// 3, then B leaves row 1, the target drops to 2 and B goes in there. The selection is left to the
// caller.
void LMArrayController::moveObjectsInArrangedObjectsFromIndexes(const IndexSet& indexes, std::int64_t index) {
    ValueArray rows = arrangedObjects();
    std::size_t target = clampedIndex(index, rows.size());
    std::size_t takenAtOrAfterTarget = 0;
    bool moved = false;
    for (auto it = indexes.rbegin(); it != indexes.rend(); ++it) {
        std::size_t k = *it;
        if (k >= rows.size()) continue;  // a stale row number of an older drag
        std::size_t from;
        if (k >= target) {
            // Each row already brought up from below the target pushed this one down by one.
            // Moving rows 3 and 4 to 1 first puts row 4 at 1, so the old row 3 is now found at 4.
            from = k + takenAtOrAfterTarget;
            ++takenAtOrAfterTarget;
        } else {
            from = k;
            // Taking out a row above the target shifts the target and the block already there up
            // by one.
            --target;
        }
        Value row = rows[from];
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(from));
        rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(target), std::move(row));
        moved = true;
    }
    if (moved) store(std::move(rows));
}

void LMArrayController::removeSelection() {
    ValueArray rows = arrangedObjects();
    bool removed = false;
    // From the highest index down, so that an erase does not change the numbers still to come.
    for (auto it = _selection.rbegin(); it != _selection.rend(); ++it) {
        if (*it >= rows.size()) continue;
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(*it));
        removed = true;
    }
    _selection.clear();
    if (removed) store(std::move(rows));
}

IndexSet LMArrayController::indexSetFromRows(const std::vector<std::int64_t>& rows) {
    IndexSet set;
    for (std::int64_t row : rows) {
        auto asInt = static_cast<std::int32_t>(row);
        if (asInt >= 0) set.insert(static_cast<std::size_t>(asInt));
    }
    return set;
}

std::size_t LMArrayController::rowsAboveRow(std::int64_t row, const IndexSet& set) {
    // Also keeps a negative row from becoming a huge unsigned number in the cast below.
    if (row <= 0) return 0;
    return static_cast<std::size_t>(
        std::distance(set.begin(), set.lower_bound(static_cast<std::size_t>(row))));
}

ScanFolderDragPayload LMArrayController::writeRows(const IndexSet& rows) const {
    ScanFolderDragPayload payload;
    const ValueArray& all = arrangedObjects();
    for (std::size_t row : rows) {
        if (row >= all.size()) continue;
        payload.movedRows.push_back(static_cast<std::int64_t>(row));
        payload.copiedRows.push_back(all[row]);
    }
    if (payload.copiedRows.size() == 1) {
        std::string path = rowPath(payload.copiedRows.front());
        // The stored spelling may start with "~", so the path is written out in full for whoever
        // receives the drag.
        if (!path.empty()) payload.filePath = xdg::expandTilde(path);
    }
    return payload;
}

DropProposal LMArrayController::validateDrop(const ScanFolderDrop& drop, std::int64_t proposedRow) const {
    DropProposal proposal;
    // The drop lands below the row pointed at: a proposal of 2 gives 3, and -1 or less gives 0.
    proposal.row = std::max<std::int64_t>(proposedRow, -1) + 1;
    if (drop.fromThisTable) proposal.operation = drop.optionHeld ? DropOperation::Copy : DropOperation::Move;
    else proposal.operation = DropOperation::Copy;
    return proposal;
}

bool LMArrayController::acceptDrop(const ScanFolderDrop& drop, std::int64_t row) {
    std::size_t size = count();
    std::size_t at = clampedIndex(row, size);
    // Copies go in as they are, without the check for listed folders that insertPaths makes, so
    // the same path can then stand in two rows.
    if (drop.fromThisTable && drop.optionHeld) {
        if (!drop.copiedRows || drop.copiedRows->empty()) return false;
        ValueArray rows = arrangedObjects();
        IndexSet inserted;
        for (const Value& copy : *drop.copiedRows) {
            rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at), copy);
            inserted.insert(at++);
        }
        store(std::move(rows));
        _selection = std::move(inserted);
        return true;
    }
    if (drop.fromThisTable) {
        IndexSet moved = indexSetFromRows(drop.movedRows);
        // Stale row numbers must go first, because the size of this set gives the length of the
        // new selection.
        std::erase_if(moved, [size](std::size_t k) { return k >= size; });
        if (moved.empty()) return false;
        moveObjectsInArrangedObjectsFromIndexes(moved, static_cast<std::int64_t>(at));
        // The moved block starts higher by the number of its rows that came from above the target.
        // With rows 1 and 3 dropped at 3, one row is above, so the block starts at 2 and rows 2
        // and 3 are selected.
        std::size_t start = at - rowsAboveRow(static_cast<std::int64_t>(at), moved);
        _selection.clear();
        for (std::size_t i = 0; i < moved.size(); ++i) _selection.insert(start + i);
        return true;
    }
    if (drop.filePaths.empty() || !_fileSystem) return false;
    std::vector<std::string> kept;
    for (const std::string& path : drop.filePaths) {
        std::string standard = standardizedPath(path);
        ScanKind kind = _fileSystem->scanKind(standard);
        if (kind == ScanKind::Application || kind == ScanKind::Folder) kept.push_back(standard);
    }
    if (kept.empty()) return false;
    // The drop counts as accepted even when every folder was listed already and insertPaths
    // changes nothing.
    insertPaths(kept, static_cast<std::int64_t>(at));
    return true;
}

}  // namespace lumo
