#pragma once
// Lays a document's pages out into a PDF file: the heading at the top of each
// page, then its paragraphs, items and pictures one below the other.

#include <string>

#include "document/DocumentSource.h"

namespace lumo::document {

// Empty on success, else what went wrong (a page whose contents do not fit, an
// unknown picture, a file that cannot be written).
std::string writePdf(const Source& source, const std::string& outputPath);

}  // namespace lumo::document
