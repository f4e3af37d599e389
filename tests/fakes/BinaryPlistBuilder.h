#pragma once
// Builds binary property lists byte by byte, so that tests can write the damaged
// ones no writer would make: objects are given as their raw bytes, references
// are one byte, and the trailer can be bent after the fact.

#include <cstdint>
#include <string>
#include <vector>

namespace lumo::testing {

class BinaryPlistBuilder {
public:
    // Adds an object's raw bytes (marker first); returns its number.
    int object(std::string bytes) {
        _objects.push_back(std::move(bytes));
        return static_cast<int>(_objects.size()) - 1;
    }
    int ascii(const std::string& text) { return object(marker(0x5, text.size()) + text); }
    int utf16(const std::u16string& text) {
        std::string raw;
        for (char16_t unit : text) {
            raw += static_cast<char>(unit >> 8);
            raw += static_cast<char>(unit & 0xFF);
        }
        return object(marker(0x6, text.size()) + raw);
    }
    int integer(std::uint8_t n) { return object(std::string{'\x10', static_cast<char>(n)}); }
    int array(const std::vector<int>& refs) { return object(marker(0xA, refs.size()) + refBytes(refs)); }
    int dictionary(const std::vector<int>& keys, const std::vector<int>& values) {
        return object(marker(0xD, keys.size()) + refBytes(keys) + refBytes(values));
    }

    struct Trailer {
        std::uint8_t offsetSize = 2, refSize = 1;
        std::uint64_t objectCount = 0, topObject = 0, offsetTable = 0;
    };

    // The file's bytes with object `top` at the top; `bend` may change the trailer.
    template <typename Bend>
    std::string bytes(int top, Bend bend) const {
        std::string out = "bplist00";
        std::vector<std::size_t> offsets;
        for (const std::string& o : _objects) {
            offsets.push_back(out.size());
            out += o;
        }
        Trailer t;
        t.objectCount = _objects.size();
        t.topObject = static_cast<std::uint64_t>(top);
        t.offsetTable = out.size();
        for (std::size_t offset : offsets) out += bigEndian(offset, t.offsetSize);
        bend(t);
        out += std::string(6, '\0');
        out += static_cast<char>(t.offsetSize);
        out += static_cast<char>(t.refSize);
        out += bigEndian(t.objectCount, 8) + bigEndian(t.topObject, 8) + bigEndian(t.offsetTable, 8);
        return out;
    }
    std::string bytes(int top) const {
        return bytes(top, [](Trailer&) {});
    }

    // A marker byte with a length, the long form (0xF then an integer) from 15 on.
    static std::string marker(unsigned kind, std::uint64_t length) {
        if (length < 15) return std::string(1, static_cast<char>((kind << 4) | length));
        return std::string(1, static_cast<char>((kind << 4) | 0xF)) + "\x13" + bigEndian(length, 8);
    }

private:
    static std::string bigEndian(std::uint64_t n, unsigned width) {
        std::string out(width, '\0');
        for (unsigned i = 0; i < width; ++i) out[width - 1 - i] = static_cast<char>((n >> (8 * i)) & 0xFF);
        return out;
    }
    static std::string refBytes(const std::vector<int>& refs) {
        std::string out;
        for (int r : refs) out += static_cast<char>(r);
        return out;
    }
    std::vector<std::string> _objects;
};

}  // namespace lumo::testing
