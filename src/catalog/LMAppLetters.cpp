// The letter set of a name (what a user types as the first letter of one of
// its words) and the keyword flag that marks helpers, uninstallers and updaters.

#include <algorithm>
#include <mutex>

#include "catalog/CatalogResources.h"
#include "catalog/LMApp.h"
#include "support/PropertyList.h"
#include "support/Unicode.h"

namespace lumo {

namespace {
constexpr std::size_t kLetterBufferSize = 65;  // 64 letters and the terminating zero

bool isSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool isUpper(unsigned char c) { return c >= 'A' && c <= 'Z'; }
bool isAsciiLetter(unsigned char c) { return isUpper(c) || (c >= 'a' && c <= 'z'); }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
char toLower(unsigned char c) { return static_cast<char>(isUpper(c) ? c + ('a' - 'A') : c); }
bool isVowel(unsigned char c) {
    char l = toLower(c);
    return l == 'a' || l == 'e' || l == 'i' || l == 'o' || l == 'u';
}

class LetterSetBuilder {
public:
    void take(unsigned char c) {
        char l = toLower(c);
        if (_set.find(l) != std::string::npos || _set.size() >= kLetterBufferSize - 1) return;
        _set += l;
    }
    std::string result() const { return _set; }

private:
    std::string _set;
};

std::mutex gKeywordsMutex;
std::vector<std::string> gKeywords;        // empty: not read yet, or nothing to hold
std::vector<std::string> gFoldedKeywords;  // the same, case-folded

std::vector<std::string> readKeywordResource() {
    std::vector<std::string> words;
    PlistReadResult read = readPropertyListFile(pathForResource("ExcludedNameSubstrings", "plist"));
    if (!read.ok() || !read.value.isArray()) return words;
    for (const Value& item : read.value.asArray())
        if (item.isString() && !item.asString().empty()) words.push_back(item.asString());
    return words;
}
}  // namespace

std::string LMApp::lettersForName(const std::string& name) {
    LetterSetBuilder set;
    bool atWordStart = true;
    int capitalRun = 0;
    unsigned char previous = 0;
    for (unsigned char c : name) {
        if (isSpace(c)) {
            atWordStart = true;
            capitalRun = 0;
        } else if (isAsciiLetter(c)) {
            const bool upper = isUpper(c);
            if (atWordStart) {
                set.take(c);
            } else if (capitalRun == 0 && upper) {
                set.take(c);  // a capital inside a word starts a new one, as in iTunes
            } else if (capitalRun >= 2 && !upper) {
                // A run of capitals just ended: "PDFpen" is read P-D-F-pen, "HTMLEditor" HTML-Editor.
                set.take(!isVowel(c) && !isVowel(previous) ? c : previous);
            }
            capitalRun = upper ? capitalRun + 1 : 0;
            atWordStart = false;
        } else if (isDigit(c)) {
            set.take(c);
            atWordStart = false;
            capitalRun = 0;
        } else {
            atWordStart = c == '-' || c == '_' || c == '.';
            capitalRun = 0;
        }
        previous = c;
    }
    return set.result();
}

void LMApp::findLetters() {
    // A new buffer replaces the old one, so a reader never sees a half-written set. The
    // same letters keep their buffer: a catalog-wide icon load asks this of every record.
    std::string letters = lettersForName(name());
    if (!_letters || *_letters != letters) _letters = std::make_shared<const std::string>(std::move(letters));
}

bool LMApp::containsLetter(char letter) const {
    std::shared_ptr<const std::string> letters = _letters;
    if (letter == 0 || !letters) return false;
    return letters->find(letter) != std::string::npos;
}

std::string LMApp::letters() const {
    std::shared_ptr<const std::string> letters = _letters;
    return letters ? *letters : std::string();
}

namespace {
// With the keyword mutex held.
void readKeywordsIfNeeded() {
    if (!gKeywords.empty()) return;
    gKeywords = readKeywordResource();
    gFoldedKeywords.clear();
    for (const std::string& word : gKeywords) gFoldedKeywords.push_back(foldCase(word));
}
}  // namespace

std::vector<std::string> LMApp::excludedNameSubstrings() {
    std::lock_guard lock(gKeywordsMutex);
    readKeywordsIfNeeded();
    return gKeywords;
}

void LMApp::forgetExcludedNameSubstrings() {
    std::lock_guard lock(gKeywordsMutex);
    gKeywords.clear();
    gFoldedKeywords.clear();
}

void LMApp::findExcludedStringsInName() {
    _containsExcludedKeywords = false;
    // Both sides folded once (the name by the record, the words when read) rather than
    // for every word of every record: a catalog-wide icon load asks this of each record.
    const std::string& folded = foldedName();
    std::lock_guard lock(gKeywordsMutex);
    readKeywordsIfNeeded();
    for (const std::string& word : gFoldedKeywords) {
        if (folded.find(word) != std::string::npos) {
            _containsExcludedKeywords = true;
            return;
        }
    }
}

}  // namespace lumo
