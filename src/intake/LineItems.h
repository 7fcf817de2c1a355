#pragma once

#include "core/Currency.h"
#include "ocr/Box.h"
#include "ocr/TextDocument.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

class Connection;
struct EInvoice;

// The item lines of an invoice (description, quantity, unit price, VAT rate,
// amount): read from a structured e-invoice's lines or from a table in the
// document's text, and kept in the document's `line_item` rows. Reading is
// pure and runs on any thread; `record` and `saved` run on the connection
// they are given.
namespace LineItems {

// One line found, before it is stored.
struct Item {
    // From 1: counted over the whole document for lines read from the text;
    // the e-invoice's own line number for e-invoice lines (gaps where a line
    // had no net amount).
    std::int64_t position = 0;
    std::string description{};
    // As written ("2", "1,5").
    std::optional<std::string> quantity{};
    // Minor units of the document currency.
    std::optional<std::int64_t> unitMinor{};
    // A decimal text without "%" ("20", "5.5").
    std::optional<std::string> vatRate{};
    // Minor units; never 0 for a line read from the text, may be negative.
    std::int64_t totalMinor = 0;
    // The unit price as text, only when it has no exact value in minor units.
    std::optional<std::string> unitText{};
    // The `index` of the page, from 0.
    std::optional<std::int64_t> page{};
    // The line's rectangle in page points.
    std::optional<Box> box{};
    // Set for e-invoice lines only.
    std::optional<std::int64_t> netMinor{};

    bool operator==(const Item&) const = default;
};

// One stored line as read back.
struct Line {
    std::string id{};
    std::int64_t position = 0;
    // Empty when the column is NULL.
    std::string description{};
    std::optional<std::string> quantity{};
    std::optional<std::int64_t> unitMinor{};
    std::optional<std::string> vatRate{};
    // The line's net when stored, else its total.
    std::optional<std::int64_t> amountMinor{};
    std::optional<std::string> unitText{};

    bool operator==(const Line&) const = default;
};

// The words of a header row, and the words that close a table; compared with
// the lower-cased row text.
const std::vector<std::string_view>& headerWords();
const std::vector<std::string_view>& closingWords();

// The lines of the tables in the text: each opens under a row naming a
// description column and closes at a total row, page by page. Without a
// currency there are none.
std::vector<Item> find(const TextDocument& text, const std::optional<Currency>& currency);

// The e-invoice's lines as items, each placed on the first text line that
// holds its description. Without a currency there are none.
std::vector<Item> items(const EInvoice& invoice, const TextDocument& text,
                        const std::optional<Currency>& currency);

// The VAT rate a text such as "20", "5,5" or "19.60" denotes, as a plain
// decimal text ("20", "5.5", "19.6"); absent for anything but digits, "," and
// ".", for a text that is no number and for a rate above 100.
std::optional<std::string> rate(std::string_view text);

// Inserts one row per item, in order, and tells whether their totals come to
// `net` within one minor unit (false without a net or without items). Throws
// the first database error; the caller's transaction then keeps nothing.
bool record(const std::vector<Item>& items, std::string_view documentID,
            std::optional<std::int64_t> net, Connection& connection);

// The document's stored lines ordered by position. Throws the database's
// errors.
std::vector<Line> saved(std::string_view documentID, Connection& connection);

// Whether the lines come to the net or to the total within one minor unit;
// no verdict without lines or without either amount.
std::optional<bool> addsUp(const std::vector<Line>& lines, std::optional<std::int64_t> net,
                           std::optional<std::int64_t> total);

} // namespace LineItems
} // namespace rz
