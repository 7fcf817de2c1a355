#pragma once

#include "Documents.h"

#include <string>

namespace extraction_bench {

// The document as a born-digital PDF: its text set with pango (Arabic shaped
// and laid out right to left) on one cairo PDF page.
std::string pdfOf(const Document& document);

// The document as a phone photo or office scan saved as PNG: drawn at `dpi`,
// turned by its quarter turns and its skew, blurred, greyed and speckled;
// one page in three as a phone photo, with keystone, a shadow, darker edges,
// a shaken blur and JPEG blocks, the same on every run.
std::string scanOf(const Document& document, double dpi);

} // namespace extraction_bench
