/*
 * Case handling, character tests and UTF-8 conversion on top of ICU. The case functions go through
 * ICU's UTF-16 strings and back, while the code-point functions walk the UTF-8 bytes directly.
 * Malformed input is not an error in the conversions: it turns into U+FFFD, and only isValidUtf8
 * reports it.
 */
#include "support/Unicode.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace lumo {

namespace {
icu::UnicodeString fromUtf8(const std::string& s) { return icu::UnicodeString::fromUTF8(s); }

std::string toUtf8(const icu::UnicodeString& u) {
    std::string out;
    u.toUTF8String(out);
    return out;
}
}  // namespace

// Folding is for comparing, not display, and may change the length: "Straße" becomes "strasse".
std::string foldCase(const std::string& utf8) {
    icu::UnicodeString u = fromUtf8(utf8);
    u.foldCase(U_FOLD_CASE_DEFAULT);
    return toUtf8(u);
}

std::string lowercase(const std::string& utf8) {
    icu::UnicodeString u = fromUtf8(utf8);
    // The root locale keeps the result the same for every user; under Turkish rules "I" would
    // become a dotless i.
    u.toLower(icu::Locale::getRoot());
    return toUtf8(u);
}

int caseInsensitiveCompare(const std::string& a, const std::string& b) {
    // Without the code-point flag, UTF-16 order would put U+1F600, stored as surrogates, before
    // U+FF5E.
    return fromUtf8(a).caseCompare(fromUtf8(b), U_FOLD_CASE_DEFAULT | U_COMPARE_CODE_POINT_ORDER);
}

bool containsCaseInsensitive(const std::string& haystack, const std::string& needle) {
    // ICU's indexOf reports an empty string as not found, so this case is answered first.
    if (needle.empty()) return true;
    icu::UnicodeString h = fromUtf8(haystack), n = fromUtf8(needle);
    h.foldCase(U_FOLD_CASE_DEFAULT);
    n.foldCase(U_FOLD_CASE_DEFAULT);
    return h.indexOf(n) >= 0;
}

std::u32string toCodePoints(const std::string& utf8) {
    std::u32string out;
    const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
    int32_t length = static_cast<int32_t>(utf8.size()), i = 0;
    while (i < length) {
        UChar32 c;
        // U8_NEXT moves i forward by at least one byte even on malformed input, so the loop ends;
        // c is then negative.
        U8_NEXT(s, i, length, c);
        out.push_back(c < 0 ? U'\uFFFD' : static_cast<char32_t>(c));
    }
    return out;
}

std::string fromCodePoints(const std::u32string& codePoints) {
    std::string out;
    for (char32_t c : codePoints) {
        uint8_t buf[4];
        int32_t n = 0;
        UBool error = false;
        U8_APPEND(buf, n, 4, static_cast<UChar32>(c), error);
        // Four bytes fit any code point, so an error means a surrogate or a value above U+10FFFF.
        // The bytes written instead are U+FFFD in UTF-8.
        if (error) {
            out += "\xEF\xBF\xBD";
            continue;
        }
        out.append(reinterpret_cast<char*>(buf), static_cast<std::size_t>(n));
    }
    return out;
}

bool isAlphanumeric(char32_t codePoint) { return u_isalnum(static_cast<UChar32>(codePoint)); }

// This is Unicode's White_Space property, which includes the no-break space U+00A0.
bool isWhiteSpace(char32_t codePoint) { return u_isUWhiteSpace(static_cast<UChar32>(codePoint)); }

bool isValidUtf8(const std::string& bytes) {
    const auto* s = reinterpret_cast<const uint8_t*>(bytes.data());
    int32_t length = static_cast<int32_t>(bytes.size()), i = 0;
    while (i < length) {
        UChar32 c;
        U8_NEXT(s, i, length, c);
        if (c < 0) return false;
    }
    return true;
}

}  // namespace lumo
