#pragma once
// A view of one page of a document at a time, as the welcome window shows its guide.
// The PDF engine behind it (Qt Pdf, and the network and image libraries it pulls in)
// lives in a module of its own that is opened only when the first document is shown:
// a Lumo whose tour is done never loads it. Main thread only.

#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace lumo {

class DocumentPageView {
public:
    virtual ~DocumentPageView() = default;

    // The view's widget, owned by the parent it was made for.
    virtual QWidget* widget() = 0;
    // Loads the file at `path`; false when it cannot be read as a document with pages.
    virtual bool load(const QString& path) = 0;
    virtual void close() = 0;
    virtual bool isReady() const = 0;  // a document with pages is loaded
    virtual int pageCount() const = 0;
    virtual QSizeF pagePointSize(int page) const = 0;
    // 1 shows a point as a pixel at the screen's resolution.
    virtual void setZoomFactor(double zoom) = 0;
    virtual int currentPage() const = 0;
    virtual void goToPage(int page) = 0;
    virtual void setPageChangedHandler(std::function<void()> handler) = 0;
};

// Opens the document module (once) and makes a view inside `parent`, the widget being a
// child of it. Null, with the reason logged, when the module is missing or unusable.
std::unique_ptr<DocumentPageView> makeDocumentPageView(QWidget* parent);

// Where the module is looked for, in order: beside the program, in the installed library
// folder, in the build folder. The tests point it elsewhere.
std::vector<std::string> documentModuleFolders();
void setDocumentModuleFolders(std::vector<std::string> folders);

// The module's one entry point, by name.
inline constexpr const char* kDocumentModuleFile = "liblumo-document-view.so";
inline constexpr const char* kDocumentModuleEntry = "lumoMakeDocumentPageView";

}  // namespace lumo
