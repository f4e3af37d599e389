#pragma once
// Unicode-aware case-insensitive comparison and search on UTF-8 strings (ICU).

#include <string>

namespace lumo {

// Full Unicode case folding of a UTF-8 string (invalid sequences become U+FFFD).
std::string foldCase(const std::string& utf8);
// Lower case of a UTF-8 string in the root locale.
std::string lowercase(const std::string& utf8);

// <0, 0 or >0, comparing the case-folded strings by code point.
int caseInsensitiveCompare(const std::string& a, const std::string& b);

// Whether `needle` occurs in `haystack`, ignoring case. An empty needle is found.
bool containsCaseInsensitive(const std::string& haystack, const std::string& needle);

// The Unicode code points of a UTF-8 string (invalid sequences become U+FFFD).
std::u32string toCodePoints(const std::string& utf8);
std::string fromCodePoints(const std::u32string& codePoints);

// Whether a code point is a letter or a decimal digit (general category L* or Nd), and
// whether it has Unicode's White_Space property.
bool isAlphanumeric(char32_t codePoint);
bool isWhiteSpace(char32_t codePoint);

// Whether the bytes are well-formed UTF-8.
bool isValidUtf8(const std::string& bytes);

}  // namespace lumo
