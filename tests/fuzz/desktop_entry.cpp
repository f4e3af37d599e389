// A desktop entry file of any content, read as the folder scan reads it.

#include <cstdint>
#include <string>

#include "FuzzInput.h"
#include "platform/linux/DesktopEntry.h"
#include "support/AtomicFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static int round = 0;
    // A new name each time: the reader keeps what it parsed until the file changes.
    const std::string file = lumo::fuzz::scratchFolder() + "/entry" + std::to_string(round++ % 2) + ".desktop";
    lumo::writeFileAtomically(file, std::string(reinterpret_cast<const char*>(data), size));
    lumo::DesktopEntryReader reader;
    std::shared_ptr<const lumo::DesktopEntry> entry = reader.read(file);
    if (!entry) __builtin_trap();
    (void)entry->name.size();
    (void)entry->iconReference.size();
    return 0;
}
