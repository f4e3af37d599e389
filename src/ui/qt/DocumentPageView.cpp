/*
 * Finds and opens the module that draws documents, and makes views through its one entry point.
 * makeDocumentPageView asks moduleEntry, which goes through the folders until a library both loads
 * and has the entry. The result, failure included, is remembered for that list of folders.
 */
#include "ui/qt/DocumentPageView.h"

#include <QCoreApplication>
#include <QLibrary>

#include <optional>

#include "support/Log.h"

namespace lumo {

namespace {

using MakeView = DocumentPageView* (*)(QWidget* parent);

// Unset means the standard folders; a list that is set but empty means no folder at all.
std::optional<std::vector<std::string>>& chosenFolders() {
    static std::optional<std::vector<std::string>> folders;
    return folders;
}

std::vector<std::string> standardFolders() {
    std::vector<std::string> folders;
    const std::string program = QCoreApplication::applicationDirPath().toStdString();
    if (!program.empty()) {
        folders.push_back(program);
#ifdef LUMO_INSTALL_LIBDIR
        folders.push_back(program + "/../" LUMO_INSTALL_LIBDIR "/lumo");
#endif
    }
#ifdef LUMO_MODULE_BUILD_DIR
    folders.push_back(LUMO_MODULE_BUILD_DIR);
#endif
    return folders;
}

// The module stays loaded once opened: the views it made run its code until they go.
MakeView moduleEntry() {
    static MakeView entry = nullptr;
    static std::vector<std::string> triedIn;
    const std::vector<std::string> folders = documentModuleFolders();
    // The same folders are not tried twice, so a missing module is logged once and not at every
    // view. Another list starts a new search.
    if (folders == triedIn) return entry;
    triedIn = folders;
    entry = nullptr;
    QString reasons;
    for (const std::string& folder : folders) {
        // Destroying a QLibrary does not unload the library, so this local object may go while the
        // entry stays valid.
        QLibrary module(QString::fromStdString(folder + "/" + kDocumentModuleFile));
        if (!module.load()) {
            reasons += QStringLiteral("\n  ") + module.errorString();
            continue;
        }
        // The cast is unchecked: the module's function must have exactly the MakeView signature.
        entry = reinterpret_cast<MakeView>(module.resolve(kDocumentModuleEntry));
        if (entry) return entry;
        reasons += QStringLiteral("\n  ") + module.errorString();
    }
    logFormat("The document view could not be loaded (%s not found or unusable):%s", kDocumentModuleFile,
              reasons.toStdString().c_str());
    return nullptr;
}

}  // namespace

std::vector<std::string> documentModuleFolders() { return chosenFolders() ? *chosenFolders() : standardFolders(); }

void setDocumentModuleFolders(std::vector<std::string> folders) { chosenFolders() = std::move(folders); }

std::unique_ptr<DocumentPageView> makeDocumentPageView(QWidget* parent) {
    MakeView make = moduleEntry();
    return make ? std::unique_ptr<DocumentPageView>(make(parent)) : nullptr;
}

}  // namespace lumo
