/*
 * Checks the writer that lays a parsed source out as a PDF, by loading or rendering the file it
 * produced. `writePdf` returns an empty string on success and the reason on failure. The tests
 * cover page count and size, failures that must leave an older file alone, the shipped welcome
 * text, and the look of a filtered panel picture. Each test sets up the Qt application before it
 * writes, since fonts need it.
 */
#include "document/DocumentWriter.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPdfDocument>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fakes/TempFolder.h"
#include "ui_qt/QtTestApp.h"

namespace lumo::document {
namespace {

using lumo::testing::TempFolder;

// Fonts need an application (offscreen), torn down after the last test.
void guiApp() { lumo::testing::qtTestApp(); }

// A text that doesn't parse is recorded as a failure and becomes an empty `Source`, so the caller
// carries on without reading a missing value.
Source parsed(const std::string& text) {
    ParseResult r = parseSource(text);
    EXPECT_TRUE(r.source) << r.error.message;
    return r.source.value_or(Source{});
}

// Gives -1 for a file that can't be loaded, which no expected count can match.
int pageCount(const std::string& path) {
    QPdfDocument pdf;
    if (pdf.load(QString::fromStdString(path)) != QPdfDocument::Error::None) return -1;
    return pdf.pageCount();
}

TEST(DocumentWriter, EveryPageOfTheSourceIsAPageOfThePdf) {
    guiApp();
    TempFolder tmp;
    const std::string out = tmp.file("Guide.pdf");
    std::string error = writePdf(parsed("%page 400 300\n# One\nText.\n!keys Super Tab\n# Two\n!panel filter sa\n"
                                        "# Three\n- item\n!groups *Favorites Total\n!tabs *A B\n"),
                                 out);
    EXPECT_EQ(error, "");
    EXPECT_EQ(pageCount(out), 3);
    QPdfDocument pdf;
    pdf.load(QString::fromStdString(out));
    // The numbers after `%page` are PDF points, allowed to be off by 1 for rounding.
    EXPECT_NEAR(pdf.pagePointSize(0).width(), 400, 1);
    EXPECT_NEAR(pdf.pagePointSize(0).height(), 300, 1);
}

TEST(DocumentWriter, APageThatDoesNotFitOrAnUnknownPictureWritesNothing) {
    guiApp();
    std::ostringstream tooLong;
    tooLong << "%page 300 200\n# Short\nFits.\n# Crowded\n";
    // Thirty items can't fit a page 200 points high. The page before them fits, so the error must
    // name page 2 and a failure partway through must still write nothing.
    for (int i = 0; i < 30; ++i) tooLong << "- item number " << i << "\n";
    struct Case {
        const char* what;
        std::string source;
        const char* said;
    };
    const Case cases[] = {
        {"too much for a page", tooLong.str(), "page 2 (\"Crowded\") holds more than fits"},
        {"an unknown picture", "# Page\n!rainbow\n", "no picture is called \"rainbow\""},
    };
    for (const Case& c : cases) {
        TempFolder tmp;
        const std::string out = tmp.file("Doc.pdf");
        // The temporary stream closes at the end of this statement, so the old text is on disk
        // before `writePdf` runs.
        std::ofstream(out) << "an older document";
        EXPECT_EQ(writePdf(parsed(c.source), out), c.said) << c.what;
        std::ifstream kept(out);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "an older document")
            << c.what << ": the older file stays";
        // No half-written `.part` file may stay beside the target either.
        EXPECT_FALSE(std::filesystem::exists(out + ".part")) << c.what;
    }
}

// The count of 6 is tied to the shipped text: adding or removing a `# ` page there means changing
// it here.
TEST(DocumentWriter, TheWelcomeDocumentsSourceMakesSixPages) {
    guiApp();
    std::ifstream in(std::string(LUMO_SOURCE_DIR) + "/resources/documents/Welcome to Lumo.txt");
    std::ostringstream text;
    text << in.rdbuf();
    TempFolder tmp;
    EXPECT_EQ(writePdf(parsed(text.str()), tmp.file("Welcome.pdf")), "");
    EXPECT_EQ(pageCount(tmp.file("Welcome.pdf")), 6);
}

// Pixels of a page, drawn as the welcome window draws it, that are bright and coloured: the
// icons of a picture at full strength.
int vividPixels(const std::string& path, int page) {
    QPdfDocument pdf;
    if (pdf.load(QString::fromStdString(path)) != QPdfDocument::Error::None) return -1;
    // The size matches the 400 x 300 page of the test below, so one pixel stands for one point.
    const QImage image = pdf.render(page, QSize(400, 300));
    int vivid = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Saturation and value both run from 0 to 255. Gray or white pixels fail the first
            // limit and dark ones the second, so text and plain background don't count.
            vivid += c.hsvSaturation() > 100 && c.value() > 150 ? 1 : 0;
        }
    return vivid;
}

// The filter's picture shows what the page says: the icons that do not match fade away.
TEST(DocumentWriter, AFilteredPanelPictureFadesTheIconsThatDoNotMatch) {
    guiApp();
    TempFolder tmp;
    const std::string out = tmp.file("Filter.pdf");
    ASSERT_EQ(writePdf(parsed("%page 400 300\n# Plain\n!panel\n# Filtered\n!panel filter sa\n"), out), "");
    // Pages count from 0 here, so 0 is the plain panel and 1 the filtered one.
    const int plain = vividPixels(out, 0), filtered = vividPixels(out, 1);
    // Without enough vivid pixels on the plain page, the comparison with half of them would mean
    // little.
    ASSERT_GT(plain, 1000) << "the plain panel shows its icons";
    // If one icon in five stays vivid, 5000 plain pixels would fall to about 1000, well under the
    // limit of 2500, which leaves room for icons of uneven colour.
    EXPECT_LT(filtered, plain / 2) << "4 of every 5 icons are faded";
}

}  // namespace
}  // namespace lumo::document
