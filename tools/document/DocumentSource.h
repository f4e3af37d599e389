#pragma once
// The source of a document made at build time: plain text, one page after
// another.
//
//   %title Welcome to Lumo         the document's title (its PDF metadata)
//   %page 480 360                  the page size in points
//   # What Lumo is                 a new page with this heading
//   Lines of text ...              a paragraph (a blank line ends it)
//   - an item                      a bulleted item
//   !keys Super Tab                a picture (see DocumentPictures.h)
//   ## A smaller heading           a heading inside the page

#include <optional>
#include <string>
#include <vector>

namespace lumo::document {

enum class BlockKind { Heading, Paragraph, Bullet, Picture };

struct Block {
    BlockKind kind = BlockKind::Paragraph;
    std::string text;                // the words; for a picture its name
    std::vector<std::string> words;  // a picture's arguments
};

struct Page {
    std::string title;
    std::vector<Block> blocks;
};

struct Source {
    std::string title;
    double pageWidth = 480, pageHeight = 360;
    std::vector<Page> pages;
};

struct ParseError {
    int line = 0;
    std::string message;
};

// The document, or the first line it cannot read.
struct ParseResult {
    std::optional<Source> source;
    ParseError error;
};

ParseResult parseSource(const std::string& text);

}  // namespace lumo::document
