/*
 * Writes and reads the one-line messages between two starts of the program. openFileMessage and
 * unescaped are inverses, so a path survives the trip byte for byte, while parseInstanceMessage
 * refuses whatever it cannot read in full.
 */
#include "shell/InstanceMessages.h"

#include <cstdio>

namespace lumo {

namespace {

constexpr const char* kOpenPrefix = "open ";

// Taking the byte as unsigned keeps UTF-8 bytes, 0x80 and up, from comparing as negative and being
// escaped.
bool needsEscape(unsigned char c) { return c < 0x20 || c == 0x7f || c == '%'; }

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::optional<std::string> unescaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must be there: "%4" at the end of a line spoils the whole text instead of
        // passing through.
        if (i + 2 >= text.size()) return std::nullopt;
        int high = hexValue(text[i + 1]), low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

}  // namespace

std::string openFileMessage(const std::string& file) {
    std::string line = kOpenPrefix;
    for (unsigned char c : file) {
        if (!needsEscape(c)) {
            line += static_cast<char>(c);
            continue;
        }
        // Room for "%", two digits and the terminating null; a newline becomes "%0A".
        char escape[4];
        std::snprintf(escape, sizeof(escape), "%%%02X", c);
        line += escape;
    }
    return line;
}

std::optional<InstanceMessage> parseInstanceMessage(const std::string& line) {
    if (line == kToggleMessage) return InstanceMessage{InstanceMessage::Kind::Toggle, {}};
    if (line == kReopenMessage) return InstanceMessage{InstanceMessage::Kind::Reopen, {}};
    if (line.rfind(kOpenPrefix, 0) != 0) return std::nullopt;
    std::optional<std::string> file = unescaped(line.substr(std::string(kOpenPrefix).size()));
    if (!file || file->empty()) return std::nullopt;
    return InstanceMessage{InstanceMessage::Kind::Open, *file};
}

}  // namespace lumo
