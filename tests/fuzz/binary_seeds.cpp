// Writes the binary form (through libplist) of every XML property list in a
// folder into another folder, as "<name>.bin". For catalog files, whose first
// byte chooses the file, that byte is kept in front.

#include <plist/plist.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(argv[1], ec)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        std::string bytes = buffer.str();
        std::string prefix;
        const std::size_t start = bytes.find("<?xml");
        if (start == std::string::npos) continue;
        prefix = bytes.substr(0, start);
        plist_t root = nullptr;
        plist_from_xml(bytes.data() + start, static_cast<uint32_t>(bytes.size() - start), &root);
        if (!root) continue;
        char* bin = nullptr;
        uint32_t length = 0;
        plist_to_bin(root, &bin, &length);
        plist_free(root);
        std::ofstream(fs::path(argv[2]) / (entry.path().filename().string() + ".bin"), std::ios::binary)
            << prefix << std::string(bin, length);
        std::free(bin);
    }
    return 0;
}
