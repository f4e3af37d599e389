/*
 * Writes a twelve-byte header and then one record per setting into a string. build() decides the
 * order of the fields, while the private helpers handle byte order and padding. The header's first
 * byte announces the byte order that number() then applies to each multi-byte value.
 */
#pragma once
// Builds _XSETTINGS_SETTINGS property values the way a settings manager writes
// them, in either byte order, for the tests of Lumo's reader.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace lumo::testing {

struct XSetting {
    enum Kind : std::uint8_t { Integer = 0, String = 1, Color = 2 } kind;
    std::string name;
    std::string text{};      // for String
    std::uint32_t number = 0;  // for Integer
};

class XSettingsBytes {
public:
    explicit XSettingsBytes(bool bigEndian = false) : _bigEndian(bigEndian) {}

    std::string build(const std::vector<XSetting>& settings, std::uint32_t serial = 7) const {
        std::string out;
        out += char(_bigEndian ? 1 : 0);
        out.append(3, '\0');
        card32(out, serial);
        card32(out, static_cast<std::uint32_t>(settings.size()));
        for (const XSetting& s : settings) {
            out += char(s.kind);
            out += '\0';
            // The length leaves out the padding and keeps 16 bits, so a name must stay below 65536
            // bytes.
            card16(out, static_cast<std::uint16_t>(s.name.size()));
            padded(out, s.name);
            card32(out, serial);
            if (s.kind == XSetting::Integer) card32(out, s.number);
            if (s.kind == XSetting::String) {
                card32(out, static_cast<std::uint32_t>(s.text.size()));
                padded(out, s.text);
            }
            // Eight filler bytes read the same in either byte order and keep the next record
            // aligned.
            if (s.kind == XSetting::Color) out.append(8, '\x7f');
        }
        return out;
    }

private:
    void number(std::string& out, std::uint32_t value, int size) const {
        for (int i = 0; i < size; ++i) {
            // For 0x0102 in two bytes, big-endian shifts by 8 then 0 (01 02), little-endian by 0
            // then 8 (02 01).
            const int shift = 8 * (_bigEndian ? size - 1 - i : i);
            out += char((value >> shift) & 0xff);
        }
    }
    void card16(std::string& out, std::uint16_t value) const { number(out, value, 2); }
    void card32(std::string& out, std::uint32_t value) const { number(out, value, 4); }
    static void padded(std::string& out, const std::string& text) {
        out += text;
        // The outer remainder stops a full extra word: length 5 gains three zeros, length 8 none.
        out.append((4 - text.size() % 4) % 4, '\0');
    }
    bool _bigEndian;
};

}  // namespace lumo::testing
