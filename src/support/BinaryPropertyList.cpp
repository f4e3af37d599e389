/*
 * Decodes a binary property list held in memory into a tree of Values, or answers nothing when any
 * part is malformed. The trailer at the end is checked first, as every later read relies on its
 * widths, counts and table position. Decoding then recurses from the top object: an index leads
 * through the offset table to a marker byte, whose high half picks the reader and whose low half
 * gives a size or variant. A shared budget, a depth limit and marks on open containers keep
 * hostile or damaged nesting finite.
 */
#include "support/BinaryPropertyList.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace lumo {

namespace {

constexpr std::string_view kMagic = "bplist00";
constexpr std::size_t kTrailerSize = 32;
// Bounds the native stack: a long chain of distinct nested containers holds no cycle, so the
// visiting marks alone would not stop it.
constexpr int kMaxDepth = 256;

// Read from the last 32 bytes of the file: the two widths at bytes 6 and 7, then three 8-byte
// numbers. The remaining leading bytes are ignored.
struct Trailer {
    unsigned offsetSize = 0;
    unsigned refSize = 0;
    std::uint64_t objectCount = 0;
    std::uint64_t topObject = 0;
    std::uint64_t offsetTable = 0;
};

bool validWidth(unsigned width) { return width == 1 || width == 2 || width == 4 || width == 8; }

// Good for one `read`, since the budget is not refilled. The bytes are only viewed and must stay
// alive until it returns.
class Reader {
public:
    explicit Reader(std::string_view bytes) : _bytes(bytes) {
        // Shared objects may be referenced many times; the expanded value may be
        // larger than the file, but never by an unbounded factor.
        _budget = 32 * static_cast<std::uint64_t>(bytes.size()) + (1u << 20);
    }

    std::optional<Value> read() {
        if (!readTrailer()) return std::nullopt;
        _visiting.assign(static_cast<std::size_t>(_trailer.objectCount), false);
        Value top;
        if (!readObject(_trailer.topObject, 0, top)) return std::nullopt;
        return top;
    }

private:
    // A big-endian unsigned number of `width` bytes at `at`; the caller checked the range.
    std::uint64_t number(std::uint64_t at, unsigned width) const {
        // The bytes 01 02 give 1 * 256 + 2 = 258.
        std::uint64_t n = 0;
        for (unsigned i = 0; i < width; ++i)
            n = (n << 8) | static_cast<unsigned char>(_bytes[static_cast<std::size_t>(at + i)]);
        return n;
    }

    // True when [at, at + length) lies within the objects, before the offset table.
    bool inObjects(std::uint64_t at, std::uint64_t length) const {
        // The length is compared with the space left instead of adding it to `at`, because a huge
        // length from the file could wrap the sum; the middle test keeps the subtraction from
        // going below zero.
        return at >= kMagic.size() && at <= _trailer.offsetTable && length <= _trailer.offsetTable - at;
    }

    bool readTrailer() {
        if (_bytes.size() < kMagic.size() + kTrailerSize || _bytes.substr(0, kMagic.size()) != kMagic) return false;
        // Cannot go below zero, as the size was checked on the line before.
        const std::uint64_t end = _bytes.size() - kTrailerSize;
        _trailer.offsetSize = static_cast<unsigned char>(_bytes[end + 6]);
        _trailer.refSize = static_cast<unsigned char>(_bytes[end + 7]);
        _trailer.objectCount = number(end + 8, 8);
        _trailer.topObject = number(end + 16, 8);
        _trailer.offsetTable = number(end + 24, 8);
        if (!validWidth(_trailer.offsetSize) || !validWidth(_trailer.refSize)) return false;
        if (_trailer.objectCount == 0 || _trailer.topObject >= _trailer.objectCount) return false;
        if (_trailer.offsetTable < kMagic.size() || _trailer.offsetTable > end) return false;
        // Every object takes at least one byte, so more objects than bytes cannot be.
        if (_trailer.objectCount > _trailer.offsetTable) return false;
        // The product cannot wrap: the count is by now limited by the file's size and the width is
        // at most 8. Once this holds, the table entry of every index below the count can be read
        // without another check.
        return _trailer.objectCount * _trailer.offsetSize <= end - _trailer.offsetTable;
    }

    bool spend(std::uint64_t cost) {
        // Compared before subtracting, since the unsigned budget would otherwise wrap to a huge
        // one.
        if (cost > _budget) return false;
        _budget -= cost;
        return true;
    }

    // The length of a data, string or container object: the low nibble, or an
    // integer object right after the marker when the nibble is 0xF.
    bool readLength(std::uint64_t& at, unsigned nibble, std::uint64_t& length) const {
        // On entry `at` is the object's marker, on success the first byte of its content. For 5F
        // 10 14 the nibble is 0xF, the integer marker 10 means one byte, the length is 20 and `at`
        // has moved on by 3.
        ++at;
        if (nibble != 0xF) {
            length = nibble;
            return true;
        }
        if (!inObjects(at, 1)) return false;
        const unsigned marker = static_cast<unsigned char>(_bytes[static_cast<std::size_t>(at)]);
        // Only integers of 1, 2, 4 or 8 bytes are taken as lengths.
        if ((marker >> 4) != 0x1 || (marker & 0xF) > 3) return false;
        const unsigned width = 1u << (marker & 0xF);
        if (!inObjects(at + 1, width)) return false;
        length = number(at + 1, width);
        at += 1 + width;
        return true;
    }

    bool readObject(std::uint64_t index, int depth, Value& out) {
        // Each visit costs one unit, also for an object seen before, so lists that refer to the
        // same lists over and over run out of budget instead of growing exponentially.
        if (index >= _trailer.objectCount || depth > kMaxDepth || !spend(1)) return false;
        const std::uint64_t offset = number(_trailer.offsetTable + index * _trailer.offsetSize, _trailer.offsetSize);
        if (!inObjects(offset, 1)) return false;
        const unsigned marker = static_cast<unsigned char>(_bytes[static_cast<std::size_t>(offset)]);
        const unsigned kind = marker >> 4, nibble = marker & 0xF;
        switch (kind) {
        case 0x0: return readSimple(nibble, out);
        case 0x1: return readInteger(offset, nibble, out);
        case 0x2: return readReal(offset, nibble, out);
        case 0x3: return readDate(offset, nibble, out);
        case 0x4: return readBytes(offset, nibble, 1, out, &Reader::asData);
        case 0x5: return readBytes(offset, nibble, 1, out, &Reader::asAscii);
        case 0x6: return readBytes(offset, nibble, 2, out, &Reader::asUtf16);
        // Succeeds without touching `out`, which the callers pass in as a null Value; a container
        // then leaves the entry out and the rest of the file is still read.
        case 0x8: return inObjects(offset + 1, nibble + 1u);  // a keyed-archive UID: no Value for it
        case 0xA:
        // A set (0xC) is laid out like an array and becomes one.
        case 0xC: return readContainer(index, offset, nibble, depth, false, out);
        case 0xD: return readContainer(index, offset, nibble, depth, true, out);
        default: return false;
        }
    }

    static bool readSimple(unsigned nibble, Value& out) {
        switch (nibble) {
        case 0x0:
        case 0xF: out = Value(); return true;
        case 0x8: out = Value(false); return true;
        case 0x9: out = Value(true); return true;
        default: return false;
        }
    }

    bool readInteger(std::uint64_t offset, unsigned nibble, Value& out) const {
        if (nibble > 4) return false;
        const unsigned width = 1u << nibble;
        if (!inObjects(offset + 1, width)) return false;
        // A 16-byte integer holds the value in its low 8 bytes.
        const std::uint64_t n = number(offset + 1 + (width == 16 ? 8 : 0), width == 16 ? 8 : width);
        // Only the 8-byte and 16-byte forms can be negative: a single byte FF reads as 255, eight
        // of them as -1.
        out = Value(static_cast<long long>(static_cast<std::int64_t>(n)));
        return true;
    }

    double floating(std::uint64_t at, unsigned width) const {
        // Built from the number, not copied from the file, so the result does not depend on the
        // machine's byte order; a 4-byte real widens to double.
        if (width == 4) return std::bit_cast<float>(static_cast<std::uint32_t>(number(at, 4)));
        return std::bit_cast<double>(number(at, 8));
    }

    bool readReal(std::uint64_t offset, unsigned nibble, Value& out) const {
        if (nibble != 2 && nibble != 3) return false;
        const unsigned width = 1u << nibble;
        if (!inObjects(offset + 1, width)) return false;
        out = Value(floating(offset + 1, width));
        return true;
    }

    bool readDate(std::uint64_t offset, unsigned nibble, Value& out) const {
        if (nibble != 3 || !inObjects(offset + 1, 8)) return false;
        out = Value(Date{floating(offset + 1, 8)});
        return true;
    }

    using Convert = Value (Reader::*)(std::string_view) const;

    bool readBytes(std::uint64_t offset, unsigned nibble, unsigned unit, Value& out, Convert convert) {
        std::uint64_t at = offset, length = 0;
        if (!readLength(at, nibble, length)) return false;
        if (length > _trailer.offsetTable / unit) return false;  // also keeps length * unit from wrapping
        // The stored length counts units, not bytes: the marker 63 announces three UTF-16 units,
        // hence 6 bytes. The range is tested before the budget is charged and the content copied.
        const std::uint64_t size = length * unit;
        if (!inObjects(at, size) || !spend(size)) return false;
        out = (this->*convert)(_bytes.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(size)));
        return true;
    }

    Value asData(std::string_view raw) const { return Value(ByteData(raw.begin(), raw.end())); }
    Value asAscii(std::string_view raw) const { return Value(std::string(raw)); }

    Value asUtf16(std::string_view raw) const {
        std::string text;
        text.reserve(raw.size());
        const std::size_t units = raw.size() / 2;
        auto unitAt = [&](std::size_t i) {
            return static_cast<char32_t>((static_cast<unsigned char>(raw[2 * i]) << 8) |
                                         static_cast<unsigned char>(raw[2 * i + 1]));
        };
        for (std::size_t i = 0; i < units; ++i) {
            char32_t c = unitAt(i);
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units && unitAt(i + 1) >= 0xDC00 && unitAt(i + 1) <= 0xDFFF) {
                // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                // 0x1F600. The extra step of `i` keeps the second half from being read again as an
                // unpaired one.
                c = 0x10000 + ((c - 0xD800) << 10) + (unitAt(i + 1) - 0xDC00);
                ++i;
            } else if (c >= 0xD800 && c <= 0xDFFF) {
                c = 0xFFFD;  // an unpaired surrogate
            }
            appendUtf8(text, c);
        }
        return Value(std::move(text));
    }

    // Expects no surrogates, which the caller has joined or replaced. U+20AC takes the three-byte
    // branch and gives E2 82 AC.
    static void appendUtf8(std::string& text, char32_t c) {
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else if (c < 0x800) {
            text += static_cast<char>(0xC0 | (c >> 6));
            text += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            text += static_cast<char>(0xE0 | (c >> 12));
            text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            text += static_cast<char>(0xF0 | (c >> 18));
            text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
    }

    bool readContainer(std::uint64_t index, std::uint64_t offset, unsigned nibble, int depth, bool isDict,
                       Value& out) {
        std::uint64_t at = offset, count = 0;
        if (!readLength(at, nibble, count)) return false;
        const std::uint64_t refs = isDict ? 2 : 1;
        // Dividing first keeps the product below from wrapping and limits what `readArray`
        // reserves: with the table at 1000 and 2-byte references, a dictionary may claim at most
        // 250 entries.
        if (count > _trailer.offsetTable / (refs * _trailer.refSize)) return false;
        if (!inObjects(at, count * refs * _trailer.refSize)) return false;
        if (_visiting[static_cast<std::size_t>(index)]) return false;  // it contains itself
        _visiting[static_cast<std::size_t>(index)] = true;
        const bool ok = isDict ? readDictionary(at, count, depth, out) : readArray(at, count, depth, out);
        // The mark covers only the containers being read at the moment, so one that appears twice
        // side by side is accepted and decoded twice; only one inside itself is refused.
        _visiting[static_cast<std::size_t>(index)] = false;
        return ok;
    }

    std::uint64_t refAt(std::uint64_t at, std::uint64_t i) const {
        return number(at + i * _trailer.refSize, _trailer.refSize);
    }

    bool readArray(std::uint64_t at, std::uint64_t count, int depth, Value& out) {
        ValueArray items;
        items.reserve(static_cast<std::size_t>(count));
        for (std::uint64_t i = 0; i < count; ++i) {
            Value item;
            if (!readObject(refAt(at, i), depth + 1, item)) return false;
            // Nulls are dropped, so an array of 1, null, 3 comes out with two items and later
            // positions shift.
            if (!item.isNull()) items.push_back(std::move(item));
        }
        out = Value(std::move(items));
        return true;
    }

    bool readDictionary(std::uint64_t at, std::uint64_t count, int depth, Value& out) {
        ValueDict dict;
        for (std::uint64_t i = 0; i < count; ++i) {
            Value key, item;
            if (!readObject(refAt(at, i), depth + 1, key) || !key.isString()) return false;
            // All key references come first, then all values: with three entries, key 0 is
            // reference 0 and its value reference 3. A repeated key takes the later value unless
            // that one is null.
            if (!readObject(refAt(at, count + i), depth + 1, item)) return false;
            if (!item.isNull()) dict[key.asString()] = std::move(item);
        }
        out = Value(std::move(dict));
        return true;
    }

    std::string_view _bytes;
    Trailer _trailer;
    // One mark per object, true while that container is on the path from the top object to the one
    // being read.
    std::vector<bool> _visiting;
    std::uint64_t _budget = 0;
};

}  // namespace

// The result holds copies of the strings and data, so it does not depend on `bytes` afterwards.
std::optional<Value> parseBinaryPropertyList(std::string_view bytes) { return Reader(bytes).read(); }

}  // namespace lumo
