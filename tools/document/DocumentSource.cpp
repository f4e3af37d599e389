/*
 * Turns a document's plain text into a title, a page size and a list of pages with their blocks,
 * in one pass over the lines. Each line is trimmed and then recognised by its prefix; what follows
 * the prefix is stored in the source or on the page opened last. Parsing stops at the first line
 * it rejects, and the result then holds no source, only that line's number and a message.
 */
#include "document/DocumentSource.h"

#include <sstream>

namespace lumo::document {

namespace {
std::vector<std::string> splitWords(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The early return also guarantees that the second search finds something. For "  ab " first is 2
// and the last index is 3, so the length is 3 - 2 + 1 = 2.
std::string trimmed(const std::string& s) {
    auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}
}  // namespace

ParseResult parseSource(const std::string& text) {
    Source source;
    std::istringstream in(text);
    int number = 0;
    // True only while the last block of the current page is a paragraph, which is what lets a
    // plain text line append to blocks.back().
    bool inParagraph = false;
    // Captures by reference, so it reports the value number has when it is called.
    auto fail = [&](const std::string& message) { return ParseResult{std::nullopt, {number, message}}; };
    for (std::string raw; std::getline(in, raw);) {
        ++number;
        std::string line = trimmed(raw);
        if (line.empty()) {
            inParagraph = false;
            continue;
        }
        if (startsWith(line, "%title ")) {
            source.title = trimmed(line.substr(7));
            continue;
        }
        if (startsWith(line, "%page ")) {
            std::vector<std::string> size = splitWords(line.substr(6));
            if (size.size() != 2) return fail("%page wants a width and a height");
            try {
                source.pageWidth = std::stod(size[0]);
                source.pageHeight = std::stod(size[1]);
            } catch (const std::exception&) {
                // std::stod throws both for text without a number and for one out of range.
                return fail("%page wants numbers");
            }
            if (source.pageWidth < 72 || source.pageHeight < 72) return fail("a page is at least 72 points wide and high");
            continue;
        }
        // A "## " line does not match here, since its second character is not a space.
        if (startsWith(line, "# ")) {
            source.pages.push_back(Page{trimmed(line.substr(2)), {}});
            inParagraph = false;
            continue;
        }
        if (source.pages.empty()) return fail("text before the first page (a line starting with \"# \")");
        std::vector<Block>& blocks = source.pages.back().blocks;
        if (startsWith(line, "## ")) {
            blocks.push_back({BlockKind::Heading, trimmed(line.substr(3)), {}});
            inParagraph = false;
        } else if (startsWith(line, "- ")) {
            blocks.push_back({BlockKind::Bullet, trimmed(line.substr(2)), {}});
            inParagraph = false;
        } else if (startsWith(line, "!")) {
            std::vector<std::string> words = splitWords(line.substr(1));
            if (words.empty()) return fail("a picture line names a picture");
            std::string name = words.front();
            words.erase(words.begin());
            blocks.push_back({BlockKind::Picture, name, words});
            inParagraph = false;
        } else if (inParagraph) {
            blocks.back().text += " " + line;
        } else {
            blocks.push_back({BlockKind::Paragraph, line, {}});
            inParagraph = true;
        }
    }
    // Reports the last line read, or 0 for empty text.
    if (source.pages.empty()) return fail("the document has no page");
    return {source, {}};
}

}  // namespace lumo::document
