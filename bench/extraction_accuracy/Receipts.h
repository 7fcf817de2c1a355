#pragma once

#include "extract/Extraction.h"
#include "ocr/TextDocument.h"

#include <filesystem>
#include <string>

namespace extraction_bench {

// Real scanned till receipts taken through the whole intake into a store of
// their own, and judged against their published keys (truth.jsonl: company,
// date as printed, address, total). Prints how many vendors, dates and totals
// were read right, and how many documents end with a total in their row.
// Returns false when the folder or its keys cannot be read.
bool runReceipts(const std::filesystem::path& folder, unsigned jobs, bool show);

// Prints a document's lines block by block with their boxes, then the fields
// and reasons extracted from it.
void printReading(const rz::TextDocument& text, const rz::Extraction& extraction);

// One receipt of the folder read, classified and extracted as the intake
// does it (no vendor known yet): its lines with their boxes, its kind and
// its fields. Returns false when the file cannot be read.
bool dumpReceipt(const std::filesystem::path& folder, const std::string& file);

} // namespace extraction_bench
