#pragma once
// The key-name table "USExtendedKeycodes": tab-separated columns, one key a line.
// The first line that is neither empty nor a comment ("#") names the columns; it
// holds at least "title" (the key's name as shown) and "tag" (the virtual key code
// kept in the settings). Lumo's own table adds "keysym", the X keysym (hex) that
// the code stands for, which is how the X11 hot key finds its key.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace lumo {

// One line of a tab-separated table: column name -> value. Empty values and values
// beyond the named columns are left out.
using TabbedRow = std::map<std::string, std::string>;

struct TabbedTable {
    std::vector<std::string> columns;
    std::vector<TabbedRow> rows;
    std::vector<std::size_t> rowLines;  // the line number (from 1) of each row, for messages
};

TabbedTable parseTabbedTable(std::string_view text);

// The longest key name kept; a longer one is a broken file, not a key.
inline constexpr std::size_t kMaxKeyTitleLength = 64;

struct KeyCodeRow {
    std::string title;
    int tag = 0;
    std::uint32_t keysym = 0;  // 0 when the row names none
};

class KeyCodeTable {
public:
    KeyCodeTable() = default;
    // Rows without a title or a whole-number tag are skipped, as every reader does.
    // What is wrong with the text (no "title" and "tag" columns, a tag that is not a
    // whole number, a name too long to be a key's, a code given twice) is logged
    // with `sourceName` and the line number; a code given twice keeps both rows, and
    // the first one names the code.
    static KeyCodeTable fromText(std::string_view text, const std::string& sourceName = "USExtendedKeycodes");
    // An empty table when the file can't be read (the log says so).
    static KeyCodeTable fromFile(const std::string& path);

    const std::vector<KeyCodeRow>& rows() const { return _rows; }
    bool isEmpty() const { return _rows.empty(); }
    // The first row with this tag, or null.
    const KeyCodeRow* rowForTag(int tag) const;
    // The keysym for a virtual key code; 0 when the table has none.
    std::uint32_t keysymForCode(int code) const;

private:
    std::vector<KeyCodeRow> _rows;
};

}  // namespace lumo
