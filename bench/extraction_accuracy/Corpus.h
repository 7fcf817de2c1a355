#pragma once

#include "extract/Extraction.h"
#include "ocr/TextDocument.h"

#include <filesystem>
#include <string>
#include <vector>

namespace extraction_bench {

// The real receipts and invoices of the shared corpus, taken in as a person
// takes them in: each file through the engine's own file intake into a fresh
// store of a small French business (EUR) that knows no vendor yet, and judged
// by what its document row holds, as the list and the detail show it.
//
// Each set is split into two fixed halves by a hash of the file name, the same
// on every machine: the failures of the first half are the ones to look at,
// the second half tells whether a change carries over.
struct CorpusOptions {
    // The till receipts of one collection (truth.jsonl: company, date as
    // printed, total) and the receipts and invoices of many origins
    // (truth.jsonl: kind, vendor, doc_date, total, currency). Empty leaves a
    // set out.
    std::filesystem::path receipts;
    std::filesystem::path paper;
    unsigned jobs = 4;
    // Prints each wrong field of the documents of the first half.
    bool show = false;
    // Writes one line per document, tab-separated, to compare two runs.
    std::filesystem::path results;
    // A results file of an earlier run: its table is printed beside this
    // one's with the change in each column, and the documents of the first
    // half that changed are named (those of the second half only counted,
    // as that half is not looked into).
    std::filesystem::path before;
};

// Returns false when a set's folder or its truth cannot be read.
bool runCorpus(const CorpusOptions& options);

// Which half of its set a file falls in: 0 for the first, 1 for the second.
int halfOf(const std::string& fileName);

// Prints a document's lines block by block with their boxes, then the fields
// and reasons extracted from it.
void printReading(const rz::TextDocument& text, const rz::Extraction& extraction);

// One file of a set (looked for in each folder given) read, classified and
// extracted as the intake does it for the French business, then taken in
// through the intake: its lines, its kind, its fields and its document row.
// Returns false when the file cannot be found.
bool dumpCorpusFile(const std::vector<std::filesystem::path>& folders, const std::string& file);

} // namespace extraction_bench
