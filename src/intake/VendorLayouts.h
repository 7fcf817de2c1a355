#pragma once

#include "core/Currency.h"
#include "extract/Extraction.h"
#include "ocr/Box.h"
#include "ocr/TextDocument.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

class Connection;
class Store;

// Where a vendor prints its total, net, VAT, dates and number, learned from
// the places the reviewed values were found on its approved documents, and
// read at the same places on its next document. Nothing is kept: the places
// are derived afresh at every call from the document and field rows and the
// approved documents' stored text models.
namespace VendorLayouts {

// Where one field stands on one vendor's documents.
struct Spot {
    // One of learnedFields().
    std::string field;
    // The page's index, from 0.
    std::int64_t page = 0;
    // Fractions of the page: x and w of its width, y and h of its height.
    Box box;
    // The lower-cased words printed just before the value, or the line just
    // above it.
    std::optional<std::string> label;
    // How many of the vendor's documents agree on this place (2 or more).
    std::int64_t seen = 0;
    // The share of the vendor's documents carrying the field that agree.
    double accuracy = 0;

    bool operator==(const Spot&) const = default;
};

// What stands at a spot on a document: the words' texts joined by one space
// and the box around them in page points.
struct Reading {
    std::string text;
    Box box;

    bool operator==(const Reading&) const = default;
};

// The fields that can be learned, in the order they are examined: "total",
// "net", "vat", "doc_date", "due_date", "doc_number".
const std::vector<std::string_view>& learnedFields();

// The vendor's spots, ordered by field name. Reads the vendor's six most
// recently approved documents and their text models; a text model that is
// missing or unreadable only leaves that document without places. Throws
// the database's errors.
std::vector<Spot> spots(std::string_view vendorID, const Store& store, Connection& connection);

// How many vendors have at least one spot. Throws the database's errors.
std::int64_t learnedCount(const Store& store, Connection& connection);

// The words standing at the spot on the document, searched within the
// learned box widened by 3 % of the page on every side.
std::optional<Reading> read(const Spot& spot, const TextDocument& text);

// The label of a box in page points on a page: the last words before it on
// its row, else the nearest line just above it.
std::optional<std::string> label(const Box& near, const TextPage& on);

// Reads each spot on the document and confirms the extraction's value there
// (raising its confidence) or replaces a missing or weak one. Returns the
// names of the fields set or confirmed, in spot order. Never fails.
std::vector<std::string> apply(Extraction& extraction, const TextDocument& text,
                               const std::vector<Spot>& spots,
                               const std::optional<Currency>& currency);

} // namespace VendorLayouts
} // namespace rz
