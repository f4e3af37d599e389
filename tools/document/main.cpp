// lumo-document SOURCE OUTPUT.pdf: makes one of Lumo's documents (the welcome
// document, the user guide) from its text source at build time.

#include <QGuiApplication>

#include <fstream>
#include <iostream>
#include <sstream>

#include "document/DocumentSource.h"
#include "document/DocumentWriter.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: lumo-document SOURCE OUTPUT.pdf\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << argv[1] << ": cannot be read\n";
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    lumo::document::ParseResult parsed = lumo::document::parseSource(text.str());
    if (!parsed.source) {
        std::cerr << argv[1] << ":" << parsed.error.line << ": " << parsed.error.message << "\n";
        return 1;
    }
    // Fonts need a GUI application; no display is needed to write a PDF.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::string error = lumo::document::writePdf(*parsed.source, argv[2]);
    if (!error.empty()) {
        std::cerr << argv[1] << ": " << error << "\n";
        return 1;
    }
    return 0;
}
