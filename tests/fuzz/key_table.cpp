// The key-name table from any text: whatever is kept names a key (a title no
// longer than a key's name, found again by its code), and the readable hot key
// and the menu of keys are made from it without fault.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "shell/HotKeyNames.h"
#include "support/KeyCodeTable.h"
#include "support/Log.h"

using namespace lumo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    LogCapture quiet;
    const KeyCodeTable table = KeyCodeTable::fromText(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const KeyCodeRow& row : table.rows()) {
        if (row.title.empty() || row.title.size() > kMaxKeyTitleLength) std::abort();
        const KeyCodeRow* first = table.rowForTag(row.tag);
        if (!first || first->tag != row.tag) std::abort();
        if (hotKeyString(table, row.tag, 6912).size() < first->title.size()) std::abort();
    }
    if (buildHotKeyMenu(table).size() != table.rows().size()) std::abort();
    return 0;
}
