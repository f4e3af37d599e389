/*
 * Reads a tab-separated table of keys and looks up its rows by code. fromFile reads the whole file
 * and hands it to fromText, which has parseTabbedTable split it into named columns and rows, then
 * checks each row's values. A row without a usable title or tag is dropped and the rest still
 * load; an unreadable file or missing columns give an empty table.
 */
#include "support/KeyCodeTable.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

#include "support/Log.h"

namespace lumo {

namespace {

// Lines end with "\n", "\r\n" or a lone "\r".
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        lines.push_back(text.substr(start, i - start));
        // Takes "\r\n" as one line end; otherwise it would yield an extra empty line and shift the
        // line numbers used in the log.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

std::vector<std::string> splitTabs(std::string_view line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        std::size_t tab = line.find('\t', start);
        // Empty fields are kept, so that a field's index still matches its column.
        fields.emplace_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos) return fields;
        start = tab + 1;
    }
}

bool parseWholeNumber(const std::string& text, int base, long long& out) {
    const char* first = text.data();
    const char* last = first + text.size();
    auto [end, error] = std::from_chars(first, last, out, base);
    // from_chars stops at the first character it cannot use, so "12x" is refused only because
    // `end` must reach `last`. Empty text fails as well.
    return error == std::errc() && end == last;
}

bool parseTag(const std::string& text, int& out) {
    long long value = 0;
    // The wider type lets 2147483648 be parsed and then refused by the range check.
    if (!parseWholeNumber(text, 10, value) || value < INT32_MIN || value > INT32_MAX) return false;
    out = static_cast<int>(value);
    return true;
}

std::uint32_t parseKeysym(const std::string& text) {
    long long value = 0;
    // A bare "0x" is not taken as hex; it then fails as a decimal number and gives 0.
    bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    bool ok = hex ? parseWholeNumber(text.substr(2), 16, value) : parseWholeNumber(text, 10, value);
    // 0 means no keysym: text that is not a number, a negative value and one above the limit all
    // end up as 0.
    return ok && value > 0 && value <= 0x1fffffff ? static_cast<std::uint32_t>(value) : 0;
}

bool hasColumn(const TabbedTable& table, const std::string& name) {
    return std::find(table.columns.begin(), table.columns.end(), name) != table.columns.end();
}

// A bad value quoted in a log line, cut short so that a huge line stays one readable line.
std::string shortened(const std::string& value) {
    constexpr std::size_t kQuoted = 24;
    return value.size() <= kQuoted ? value : value.substr(0, kQuoted) + "...";
}

}  // namespace

TabbedTable parseTabbedTable(std::string_view text) {
    TabbedTable table;
    bool haveColumns = false;
    std::size_t lineNumber = 0;
    for (std::string_view line : splitLines(text)) {
        // Counted before comments and empty lines are skipped, so that rowLines holds positions in
        // the text itself.
        ++lineNumber;
        if (line.empty() || line.front() == '#') continue;
        std::vector<std::string> fields = splitTabs(line);
        // The first line that is neither empty nor a comment names the columns.
        if (!haveColumns) {
            table.columns = std::move(fields);
            haveColumns = true;
            continue;
        }
        TabbedRow row;
        // Fields beyond the named columns are dropped. An empty field is left out of the row, so
        // that a lookup treats it like a missing one.
        for (std::size_t i = 0; i < fields.size() && i < table.columns.size(); ++i)
            if (!fields[i].empty()) row[table.columns[i]] = fields[i];
        table.rows.push_back(std::move(row));
        table.rowLines.push_back(lineNumber);
    }
    return table;
}

KeyCodeTable KeyCodeTable::fromText(std::string_view text, const std::string& sourceName) {
    KeyCodeTable table;
    TabbedTable tabbed = parseTabbedTable(text);
    if (!hasColumn(tabbed, "title") || !hasColumn(tabbed, "tag")) {
        logFormat("The key table %s names no \"title\" and \"tag\" columns; it offers no keys", sourceName.c_str());
        return table;
    }
    for (std::size_t i = 0; i < tabbed.rows.size(); ++i) {
        const TabbedRow& row = tabbed.rows[i];
        auto title = row.find("title"), tag = row.find("tag");
        // Rows lacking either value are passed over without a log line.
        if (title == row.end() || tag == row.end()) continue;
        std::size_t line = tabbed.rowLines[i];
        KeyCodeRow key;
        key.title = title->second;
        if (key.title.size() > kMaxKeyTitleLength) {
            logFormat("The key table %s, line %zu: a key name of %zu bytes; the line is skipped", sourceName.c_str(),
                      line, key.title.size());
            continue;
        }
        if (!parseTag(tag->second, key.tag)) {
            logFormat("The key table %s, line %zu: the tag \"%s\" is not a whole number; the line is skipped",
                      sourceName.c_str(), line, shortened(tag->second).c_str());
            continue;
        }
        // A repeated code is only logged and its row is still added. Lookups by code keep finding
        // the first row because rowForTag scans from the start.
        if (const KeyCodeRow* first = table.rowForTag(key.tag))
            logFormat("The key table %s, line %zu: the code %d is given again (first as \"%s\"); the first one names it",
                      sourceName.c_str(), line, key.tag, first->title.c_str());
        // The keysym is optional: a bad one does not cost the row its place.
        if (auto keysym = row.find("keysym"); keysym != row.end()) key.keysym = parseKeysym(keysym->second);
        table._rows.push_back(std::move(key));
    }
    return table;
}

KeyCodeTable KeyCodeTable::fromFile(const std::string& path) {
    // Binary mode leaves line ends as they are, since splitLines handles each kind itself.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        logFormat("Cannot read the key table %s", path.c_str());
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    return fromText(text.str(), path);
}

const KeyCodeRow* KeyCodeTable::rowForTag(int tag) const {
    for (const KeyCodeRow& row : _rows)
        if (row.tag == tag) return &row;
    return nullptr;
}

std::uint32_t KeyCodeTable::keysymForCode(int code) const {
    const KeyCodeRow* row = rowForTag(code);
    // An unknown code gives 0, the same answer as a row whose keysym could not be read.
    return row ? row->keysym : 0;
}

}  // namespace lumo
