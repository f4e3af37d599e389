#pragma once
// The scan-folder list of the preferences: the `searchDirectories` setting (a
// list of {"path": folder}) as the rows of an editable table with a selection.
// Inserting folders (from the chooser or a drop), moving and copying rows by
// drag, removing the selected rows, and the conversion of the older
// `scanDirectories` setting. Every edit writes the setting once, so that the
// catalog rescans once per edit.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/Value.h"

namespace lumo {

class FileSystem;
class Preferences;

using IndexSet = std::set<std::size_t>;

// What a drag of rows out of the table carries.
struct ScanFolderDragPayload {
    std::vector<std::int64_t> movedRows;  // "MOVED_ROWS_TYPE": the dragged row numbers
    ValueArray copiedRows;                // "COPIED_ROWS_TYPE": the dragged rows' dictionaries
    std::optional<std::string> filePath;  // only for one dragged row with a non-empty path
};

// A drag arriving over the table.
struct ScanFolderDrop {
    bool fromThisTable = false;
    bool optionHeld = false;                 // Alt on Linux: copy instead of move
    std::vector<std::int64_t> movedRows;     // from this table
    std::optional<ValueArray> copiedRows;    // from this table; missing when the payload had none
    std::vector<std::string> filePaths;      // from elsewhere (a file manager)
};

enum class DropOperation { None, Move, Copy, Link };

struct DropProposal {
    DropOperation operation = DropOperation::None;
    std::int64_t row = 0;  // the drop goes above this row
};

class LMArrayController {
public:
    static constexpr const char* kMovedRowsType = "MOVED_ROWS_TYPE";
    static constexpr const char* kCopiedRowsType = "COPIED_ROWS_TYPE";

    // `fileSystem` answers the scan kind of dropped items; it may be null (then drops of
    // files are refused).
    LMArrayController(Preferences& userDefaults, FileSystem* fileSystem);

    // Registers the default list and moves a non-empty older `scanDirectories` list of
    // plain paths into `searchDirectories`. Once per run, before the first list.
    static void registerDefaultsAndConvert(Preferences& userDefaults);

    // The rows as stored; a setting of another type reads as no rows. Valid until the
    // setting changes.
    const ValueArray& arrangedObjects() const;
    std::size_t count() const { return arrangedObjects().size(); }
    // The folder of a row as shown; empty for a row that is not {"path": string}.
    std::string pathAt(std::size_t row) const;

    const IndexSet& selectionIndexes() const { return _selection; }
    void setSelectionIndexes(IndexSet selection);
    std::optional<std::size_t> selectionIndex() const;

    // Inserts folders at `index` (clamped to the list), skipping those already listed,
    // each written with "~" for the home folder; the inserted rows become the selection.
    void insertPaths(const std::vector<std::string>& paths, std::int64_t index);
    // The chooser's folders go after the selected row (at the top when none is).
    void insertChosenPaths(const std::vector<std::string>& paths);
    // The rows at `indexes` as one block in their order, landing where `index` pointed.
    void moveObjectsInArrangedObjectsFromIndexes(const IndexSet& indexes, std::int64_t index);
    // The "-" button: removes the selected rows.
    void removeSelection();

    // Numbers read as 32-bit integers; negative ones name no row.
    static IndexSet indexSetFromRows(const std::vector<std::int64_t>& rows);
    // How many indexes of `set` are below `row`.
    static std::size_t rowsAboveRow(std::int64_t row, const IndexSet& set);

    ScanFolderDragPayload writeRows(const IndexSet& rows) const;
    DropProposal validateDrop(const ScanFolderDrop& drop, std::int64_t proposedRow) const;
    bool acceptDrop(const ScanFolderDrop& drop, std::int64_t row);

private:
    void store(ValueArray rows);
    std::size_t clampedIndex(std::int64_t index, std::size_t size) const;

    Preferences& _userDefaults;
    FileSystem* _fileSystem;
    IndexSet _selection;
};

}  // namespace lumo
