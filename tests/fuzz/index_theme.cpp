// An icon theme's index.theme of any content (anyone may write one under
// ~/.icons), and the lookups of an icon at the sizes Lumo asks for.

#include <cstdint>
#include <filesystem>
#include <string>

#include "FuzzInput.h"
#include "platform/linux/IconTheme.h"
#include "support/AtomicFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    const std::string base = lumo::fuzz::scratchFolder() + "/icons";
    static const bool made = [&] {
        // A few folders the directories of the fuzzed index may name.
        for (const char* dir : {"48x48/apps", "scalable/apps", "apps", "16x16/apps"}) {
            fs::create_directories(base + "/Fuzz/" + dir);
            lumo::writeFileAtomically(base + "/Fuzz/" + dir + "/app.png", "x");
        }
        return true;
    }();
    (void)made;
    lumo::writeFileAtomically(base + "/Fuzz/index.theme", std::string(reinterpret_cast<const char*>(data), size));
    lumo::IconTheme theme({base}, "Fuzz", {});
    for (int wanted : {1, 16, 48, 128, 512}) (void)theme.findIcon("app", wanted);
    return 0;
}
