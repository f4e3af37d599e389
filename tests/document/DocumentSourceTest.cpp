/*
 * Checks the parser that turns marked-up text into pages of blocks. One test reads a well-formed
 * text through to its blocks; the other feeds it broken texts and checks the line each error
 * names. A result holds either a source or an error with a line and a message.
 */
#include "document/DocumentSource.h"

#include <gtest/gtest.h>

namespace lumo::document {
namespace {

// A `# ` line opens a page and becomes its title, not a block, so the first page has five blocks:
// two paragraphs, a bullet, a picture and the `## ` heading.
TEST(DocumentSource, PagesHoldTheirBlocksInOrder) {
    ParseResult r = parseSource(
        "%title Guide\n%page 400 300\n# First\nOne line\nand its continuation.\n\nA second paragraph.\n"
        "- an item\n!keys Ctrl W\n## Inside\n# Second\n!drop\n");
    ASSERT_TRUE(r.source) << r.error.line << ": " << r.error.message;
    const Source& s = *r.source;
    EXPECT_EQ(s.title, "Guide");
    EXPECT_EQ(s.pageWidth, 400);
    EXPECT_EQ(s.pageHeight, 300);
    ASSERT_EQ(s.pages.size(), 2u);
    const std::vector<Block>& first = s.pages[0].blocks;
    ASSERT_EQ(first.size(), 5u);
    EXPECT_EQ(first[0].text, "One line and its continuation.") << "lines of a paragraph are joined";
    EXPECT_EQ(first[1].text, "A second paragraph.") << "a blank line ends a paragraph";
    EXPECT_EQ(first[2].kind, BlockKind::Bullet);
    EXPECT_EQ(first[3].kind, BlockKind::Picture);
    // The first word after `!` names the picture and goes to `text`; the rest become `words`.
    EXPECT_EQ(first[3].text, "keys");
    EXPECT_EQ(first[3].words, (std::vector<std::string>{"Ctrl", "W"}));
    EXPECT_EQ(first[4].kind, BlockKind::Heading);
    EXPECT_EQ(s.pages[1].title, "Second");
}

TEST(DocumentSource, TheFirstLineItCannotReadIsNamed) {
    struct Case {
        const char* what;
        const char* text;
        int line;
    };
    // Lines count from 1. A text with no page has no single bad line, so the error names its last
    // one, here 2. The 10 x 10 size does parse as numbers and is refused for being too small.
    const Case cases[] = {
        {"text before the first page", "%title T\nHello\n# Page\n", 2},
        {"a page size that is no number", "%page wide 300\n# Page\n", 1},
        {"a page size with one number", "%page 300\n# Page\n", 1},
        {"a page too small to lay out", "%page 10 10\n# Page\n", 1},
        {"a picture without a name", "# Page\n!\n", 2},
        {"no page at all", "%title T\n\n", 2},
    };
    for (const Case& c : cases) {
        ParseResult r = parseSource(c.text);
        EXPECT_FALSE(r.source) << c.what;
        EXPECT_EQ(r.error.line, c.line) << c.what;
        EXPECT_FALSE(r.error.message.empty()) << c.what;
    }
}

}  // namespace
}  // namespace lumo::document
