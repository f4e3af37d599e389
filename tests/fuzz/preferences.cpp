// A preferences file of any content: the store opens it (or moves it aside),
// every key of the preference table is read with its own type, and the store
// writes itself back.

#include <cstdint>
#include <filesystem>
#include <string>

#include "FuzzInput.h"
#include "support/AtomicFile.h"
#include "support/Log.h"
#include "support/PreferenceTable.h"
#include "support/Preferences.h"

using namespace lumo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static LogCapture quiet;
    quiet.clear();
    const std::string file = fuzz::scratchFolder() + "/preferences.plist";
    std::filesystem::remove(file + ".broken");
    writeFileAtomically(file, std::string(reinterpret_cast<const char*>(data), size));
    Preferences store(file);
    for (const PreferenceRow& row : preferenceTable()) {
        switch (row.type) {
            case PreferenceType::Integer: (void)store.integerForKey(row.key); break;
            case PreferenceType::Float: (void)store.doubleForKey(row.key); break;
            case PreferenceType::Bool: (void)store.boolForKey(row.key); break;
            case PreferenceType::String: (void)store.stringForKey(row.key); break;
            case PreferenceType::Color: (void)store.colorForKey(row.key); break;
            case PreferenceType::FolderList:
            case PreferenceType::PathList: (void)store.arrayForKey(row.key); break;
        }
    }
    store.setInteger("iconPadding", 3);
    store.synchronize();
    return 0;
}
