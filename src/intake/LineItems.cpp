/*
 * Turns invoice lines into items, stores them and checks their sums against the document's
 * amounts. For plain text, `find` groups a page's text lines into visual rows, waits for a header
 * row, and hands each row up to a closing row to `tableItem`, which works back from the rightmost
 * amount. For an e-invoice, `items` takes the structured lines and searches the text just to place
 * them on a page. Either list can go to `record`, and `saved` reads the rows back in the form
 * `addsUp` expects. Money is held as integer minor units of the document's currency, so both
 * readers return nothing without one.
 */
#include "intake/LineItems.h"

#include "core/Decimal.h"
#include "core/UUIDv7.h"
#include "extract/EInvoice.h"
#include "ledger/Edits.h"
#include "ocr/ExLine.h"
#include "ocr/Fold.h"
#include "ocr/Pattern.h"
#include "ocr/UnicodeText.h"
#include "records/Connection.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace rz {
namespace {

// An amount as invoices print it: a digit, a decimal mark, a digit.
const Pattern& amountShape() {
    static const Pattern pattern(R"(\d[.,]\d)");
    return pattern;
}

// A percentage is ruled out first because "5,5%" has the same digit-mark-digit shape as a price. A
// bare "2" fails the shape too, which leaves whole numbers to be read as quantities.
bool isAmountToken(std::string_view token) {
    return token.find('%') == std::string_view::npos && amountShape().foundIn(token);
}

// Digits alone, at least `least` and at most `most` of them.
bool digitsOnly(std::string_view piece, std::size_t least, std::size_t most) {
    return piece.size() >= least && piece.size() <= most &&
           std::ranges::all_of(piece, [](char c) { return c >= '0' && c <= '9'; });
}

// The last group of a number grouped by spaces: three digits, a decimal mark
// and its decimals ("520,00").
bool lastThousandsGroup(std::string_view piece) {
    // "520,00" passes; "1520,00" fails because its fourth character is a digit, so an amount
    // already complete in itself doesn't pull in the number before it.
    return piece.size() >= 5 && digitsOnly(piece.substr(0, 3), 3, 3) &&
           (piece[3] == ',' || piece[3] == '.') && digitsOnly(piece.substr(4), 1, 3);
}

// An amount printed with spaces between its thousands ("9 520,00",
// "1 234 567,89") is one piece: within one line (one space apart, where a
// column boundary leaves two), the groups before a last group of three digits
// and decimals are taken while they are digits alone, three of them each,
// ending at the first shorter one.
std::vector<std::string_view> withSpacedThousands(std::vector<std::string_view> pieces) {
    std::vector<std::string_view> joined;
    // Runs from the right because the group with the decimals is what identifies a spaced amount.
    // For "1 234 567,89" it starts at "567,89", takes "234", then takes "1" and stops there.
    for (std::size_t i = pieces.size(); i-- > 0;) {
        std::string_view piece = pieces[i];
        if (lastThousandsGroup(piece)) {
            // Compares addresses, so the pieces must all be views into one string. A gap of
            // exactly one byte means a single space; the two spaces `find` puts between text lines
            // keep a quantity "2" apart from a price "520,00" in the next column.
            while (i > 0 && pieces[i - 1].data() + pieces[i - 1].size() + 1 == piece.data()) {
                // The first group may carry the amount's sign.
                const std::string_view before = pieces[i - 1];
                const bool signed_ = before.starts_with('-');
                // A lone "-" leaves no digits after the sign and so ends the amount instead of
                // joining it.
                if (!digitsOnly(signed_ ? before.substr(1) : before, 1, 3)) {
                    break;
                }
                // A sign or fewer than three digits can stand only at the front of a number, so
                // nothing further left is taken: "-9 520,00" ends at "-9", whatever precedes it.
                const bool first = signed_ || before.size() < 3;
                // Widens the view to start at the earlier group, keeping the spaces inside it. No
                // text is copied, so the result lives no longer than the string the pieces point
                // into.
                piece = std::string_view(pieces[i - 1].data(),
                                         static_cast<std::size_t>(piece.data() + piece.size() -
                                                                  pieces[i - 1].data()));
                --i;
                if (first) {
                    break;
                }
            }
        }
        joined.push_back(piece);
    }
    // The pieces were gathered right to left; callers index them in reading order.
    std::ranges::reverse(joined);
    return joined;
}

bool itemHoldsLetter(std::string_view text) {
    bool found = false;
    forEachScalar(text, [&](UChar32 scalar) { found = found || isLetter(scalar); });
    return found;
}

// Counts decimal digits of any script, where `digitsOnly` accepts just ASCII ones.
bool itemHoldsDigit(std::string_view text) {
    bool found = false;
    forEachScalar(text, [&](UChar32 scalar) { found = found || u_isdigit(scalar); });
    return found;
}

std::string joinedItemTexts(std::span<const std::string_view> pieces, std::string_view separator) {
    std::string text;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) {
            text += separator;
        }
        text += pieces[i];
    }
    return text;
}

// Lower-cased and composed, so that a header printed in capitals or with
// decomposed accents ("De\u0301signation") still names its column.
std::string rowWords(std::string_view text) {
    // The word lists are compared byte for byte, so case and accent form must match theirs. If ICU
    // reports a failure, the lower-cased text is still used, and words without accents go on
    // matching.
    const std::string lower = lowerCased(text);
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) {
        return lower;
    }
    const auto composed =
        nfc->normalize(icu::UnicodeString::fromUTF8(
                           icu::StringPiece(lower.data(), static_cast<std::int32_t>(lower.size()))),
                       status);
    if (U_FAILURE(status)) {
        return lower;
    }
    std::string result;
    composed.toUTF8String(result);
    return result;
}

// Matches a header word anywhere in the row, since the description column need not come first and
// may be part of a longer caption.
bool opensTable(std::string_view words) {
    return std::ranges::any_of(LineItems::headerWords(), [&](std::string_view header) {
        return words.find(header) != std::string_view::npos;
    });
}

// A closing word counts at the start of the row or after a space, so "total" isn't found in the
// middle of another word. That is why "subtotal" has its own entry in the list.
bool closesTable(std::string_view words) {
    return std::ranges::any_of(LineItems::closingWords(), [&](std::string_view closing) {
        return words.starts_with(closing) ||
               words.find(" " + std::string(closing)) != std::string_view::npos;
    });
}

// A whole number as written: an optional sign and decimal digits, within 64
// bits.
bool isWholeNumber(std::string_view token) {
    const std::string digits = Fold::digits(token);
    std::string_view rest = digits;
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
        rest.remove_prefix(1);
    }
    // The sign is already gone here, so a second sign or a sign alone is refused.
    if (rest.empty() || !std::ranges::all_of(rest, [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    return error == std::errc() && end == rest.data() + rest.size();
}

// Turns a parse failure into an absent value, letting callers drop the row or fall back to text.
// Other exceptions pass through.
std::optional<std::int64_t> minorUnitsOf(std::string_view token, const Currency& currency) {
    try {
        return Edits::parseAmount(token, currency).minor;
    } catch (const Edits::Failure&) {
        return std::nullopt;
    }
}

// Points into the page's line vector, which must outlive the row. `tableRows` creates a row with
// its first line in it, so `lines.front()` is valid.
struct TableRow {
    std::vector<const TextLine*> lines;
    double middle = 0;
};

// The page's lines gathered into visual rows, top of the page first, each
// row's lines left to right.
std::vector<TableRow> tableRows(const std::vector<TextLine>& pageLines) {
    std::vector<const TextLine*> sorted;
    sorted.reserve(pageLines.size());
    for (const auto& line : pageLines) {
        sorted.push_back(&line);
    }
    // The y axis points up the page: a larger middle stands higher.
    std::ranges::stable_sort(sorted, std::greater<>(),
                             [](const TextLine* line) { return line->bbox.midY(); });
    std::vector<TableRow> rows;
    for (const TextLine* line : sorted) {
        // Half the line's height, but at least 3, decides whether it shares the row. With a height
        // of 10 the reach is 5: a line at 696 joins a row at 700, one at 695 starts a new row.
        const double reach = std::max(line->bbox.h / 2, 3.0);
        if (!rows.empty() && std::abs(line->bbox.midY() - rows.back().middle) < reach) {
            rows.back().lines.push_back(line);
        } else {
            // The row keeps the middle of its first, highest line. Later lines don't move it, so a
            // run of slightly lower lines can't drift into one long row.
            rows.push_back({{line}, line->bbox.midY()});
        }
    }
    for (auto& row : rows) {
        std::ranges::stable_sort(row.lines, std::less<>(),
                                 [](const TextLine* line) { return line->bbox.x; });
    }
    return rows;
}

// The item a table row stands for, if it reads as one.
std::optional<LineItems::Item> tableItem(const TableRow& row, std::string_view rowText,
                                         const Currency& currency) {
    const auto tokens = withSpacedThousands(piecesBetweenSpaces(rowText));
    if (tokens.empty()) {
        return std::nullopt;
    }
    std::optional<std::size_t> amountIndex;
    // The rightmost amount is taken as the line's total; whatever stands after it is ignored for
    // the numbers.
    for (std::size_t i = tokens.size(); i-- > 0;) {
        if (isAmountToken(tokens[i])) {
            amountIndex = i;
            break;
        }
    }
    if (!amountIndex) {
        return std::nullopt;
    }
    const std::size_t a = *amountIndex;
    const auto amount = minorUnitsOf(tokens[a], currency);
    // A row whose last amount is zero or can't be parsed yields no item.
    if (!amount || *amount == 0) {
        return std::nullopt;
    }

    // A description set in a column of its own is its first line, whatever
    // digits it holds ("Licence 2026"); otherwise it runs to the first number.
    std::string description;
    // Index of the first token after the description; the quantity, price and rate are looked for
    // from here up to the amount.
    std::size_t d = 0;
    const TextLine& first = *row.lines.front();
    const auto firstWords = piecesBetweenSpaces(first.text);
    // The first text line must end before the amount and hold a letter. For "Licence 2026", "1",
    // "50,00", "50,00" the description keeps 2026, which would otherwise cut it short and be read
    // as the quantity.
    if (row.lines.size() >= 2 && firstWords.size() < a + 1 && itemHoldsLetter(first.text)) {
        description = std::string(withoutSpacesAndTabsAtEnds(first.text));
        d = firstWords.size();
    } else {
        d = tokens.size();
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            // A token mixing letters and digits, such as "A4", stays in the description: "Paper A4
            // 2 10,00 20,00" gives "Paper A4" and stops at "2".
            if (itemHoldsDigit(tokens[i]) && !itemHoldsLetter(tokens[i])) {
                d = i;
                break;
            }
        }
        description = joinedItemTexts(std::span(tokens).first(d), " ");
    }
    // Drops rows of bare numbers, including those that start with a number and so have an empty
    // description.
    if (!itemHoldsLetter(description)) {
        return std::nullopt;
    }

    // `d` can lie beyond the amount when no token is free of letters, as with "20,00EUR". The
    // smaller index then gives an empty range rather than a reversed one.
    std::vector<std::string_view> middle(tokens.begin() +
                                             static_cast<std::ptrdiff_t>(std::min(a, d)),
                                         tokens.begin() + static_cast<std::ptrdiff_t>(a));
    LineItems::Item item;
    // Marks the tokens used up by the VAT rate, so that the "5,5" of "5,5 %" isn't read again as a
    // quantity or a price.
    std::vector<bool> setAside(middle.size(), false);
    for (std::size_t i = 0; i < middle.size(); ++i) {
        const auto token = middle[i];
        // The first percentage that `rate` accepts wins, written as "20%" or as "20 %" in two
        // tokens. One above 100 is passed over and the search goes on.
        if (token.size() > 1 && token.ends_with('%')) {
            if (auto rate = LineItems::rate(token.substr(0, token.size() - 1))) {
                item.vatRate = std::move(rate);
                setAside[i] = true;
                break;
            }
        } else if (token == "%" && i > 0) {
            if (auto rate = LineItems::rate(middle[i - 1])) {
                item.vatRate = std::move(rate);
                setAside[i - 1] = true;
                setAside[i] = true;
                break;
            }
        }
    }
    std::vector<std::string_view> money;
    for (std::size_t i = 0; i < middle.size(); ++i) {
        if (setAside[i]) {
            continue;
        }
        // The first whole number is the quantity, kept as printed. Later whole numbers are
        // ignored, as they lack the decimals of an amount.
        if (!item.quantity && isWholeNumber(middle[i])) {
            item.quantity = std::string(middle[i]);
        } else if (isAmountToken(middle[i])) {
            money.push_back(middle[i]);
        }
    }
    // With no whole number, the first of two or more amounts is the quantity: "1,5 10,00 15,00"
    // gives quantity 1,5, unit price 10,00 and total 15,00. A single amount is left as the unit
    // price.
    if (!item.quantity && money.size() >= 2) {
        item.quantity = std::string(money.front());
        money.erase(money.begin());
    }
    if (!money.empty()) {
        item.unitMinor = minorUnitsOf(money.front(), currency);
        // A price that can't be expressed in minor units is kept as its digits and marks, without
        // currency signs or spaces.
        if (!item.unitMinor) {
            std::string kept;
            for (const char c : money.front()) {
                if ((c >= '0' && c <= '9') || c == '.' || c == ',') {
                    kept += c;
                }
            }
            if (!kept.empty()) {
                item.unitText = std::move(kept);
            }
        }
    }

    // Covers all the row's text lines, including any beyond the amount.
    Box box = row.lines.front()->bbox;
    for (const TextLine* line : row.lines) {
        box = box.union_(line->bbox);
    }
    item.description = std::move(description);
    item.totalMinor = *amount;
    item.box = box;
    return item;
}

bool isPlainDecimalText(std::string_view text) {
    return !text.empty() && std::ranges::all_of(text, [](char c) {
        return (c >= '0' && c <= '9') || c == ',' || c == '.';
    });
}

} // namespace

// Entries must be lower case with composed accents, as `rowWords` produces. Accents aren't folded
// away, so spellings without them are listed separately.
const std::vector<std::string_view>& LineItems::headerWords() {
    static const std::vector<std::string_view> words{
        "description", "désignation", "designation", "bezeichnung", "descripción",
        "descripcion", "libellé",     "libelle",     "item",        "البيان"};
    return words;
}

const std::vector<std::string_view>& LineItems::closingWords() {
    static const std::vector<std::string_view> words{
        "total",       "sous-total",  "subtotal", "sous total", "montant ht",
        "net à payer", "net a payer", "summe",    "gesamt",     "المجموع"};
    return words;
}

std::vector<LineItems::Item> LineItems::find(const TextDocument& text,
                                             const std::optional<Currency>& currency) {
    std::vector<Item> found;
    if (!currency) {
        return found;
    }
    for (const auto& page : text.pages) {
        const auto pageLines = page.lines();
        // Starts afresh on each page, so a page's rows are read only after a header row of its
        // own. After a closing row, another header can open a second table on the same page.
        bool insideTable = false;
        for (const auto& row : tableRows(pageLines)) {
            std::vector<std::string_view> texts;
            for (const TextLine* line : row.lines) {
                texts.push_back(line->text);
            }
            const std::string rowText = joinedItemTexts(texts, "  ");
            const std::string words = rowWords(rowText);
            if (!insideTable) {
                insideTable = opensTable(words);
                continue;
            }
            // Tested before the row is read as an item, since a total row also has a text and an
            // amount and would be counted as a line.
            if (closesTable(words)) {
                insideTable = false;
                continue;
            }
            if (auto item = tableItem(row, rowText, *currency)) {
                // Numbered by items found, so rows that gave no item leave no gap.
                item->position = static_cast<std::int64_t>(found.size()) + 1;
                item->page = page.index;
                found.push_back(std::move(*item));
            }
        }
    }
    return found;
}

std::vector<LineItems::Item> LineItems::items(const EInvoice& invoice, const TextDocument& text,
                                              const std::optional<Currency>& currency) {
    std::vector<Item> found;
    if (!currency) {
        return found;
    }
    const auto lines = exLines(text);
    for (std::size_t i = 0; i < invoice.lines.size(); ++i) {
        const auto& line = invoice.lines[i];
        const auto net = line.net ? EInvoice::minor(*line.net, *currency) : std::nullopt;
        if (!net) {
            continue;
        }
        Item item;
        item.position = static_cast<std::int64_t>(i) + 1;
        item.description = line.description;
        item.quantity = line.quantity;
        item.vatRate = line.rate;
        item.totalMinor = *net;
        item.netMinor = *net;
        const std::string wanted = Fold::text(line.description);
        // An empty text is found in every string, so without this test a line with no description
        // would be placed on the document's first text line.
        if (!wanted.empty()) {
            const auto place = std::ranges::find_if(lines, [&](const ExLine& textLine) {
                return textLine.folded.find(wanted) != std::string::npos;
            });
            if (place != lines.end()) {
                item.page = place->page;
                item.box = place->bbox;
            }
        }
        if (line.unitPrice) {
            std::optional<Decimal> scaled;
            try {
                scaled = line.unitPrice->timesPowerOfTen(currency->minorUnits());
            } catch (const DecimalError&) {
            }
            // Exact only if scaling leaves no fraction: with two decimals, 12.5 becomes 1250 and
            // is stored as minor units, while 0.12345 becomes 12.345 and falls through to the
            // text.
            if (scaled && scaled->roundedToInteger() == *scaled) {
                item.unitMinor = EInvoice::minor(*line.unitPrice, *currency);
            }
            // A price finer than the currency's cents (0.12345) is kept as
            // written rather than rounded away.
            if (!item.unitMinor) {
                item.unitText = line.unitPrice->text();
            }
        }
        found.push_back(std::move(item));
    }
    return found;
}

// Signs, spaces and "%" are refused, so callers strip the "%" first. Exactly 100 is accepted. Both
// the table reader and its quantity logic rely on an absent result meaning "not a rate".
std::optional<std::string> LineItems::rate(std::string_view text) {
    if (!isPlainDecimalText(text)) {
        return std::nullopt;
    }
    std::string machine(text);
    std::ranges::replace(machine, ',', '.');
    const auto value = Decimal::fromText(machine);
    if (!value || *value > Decimal(100)) {
        return std::nullopt;
    }
    return value->text();
}

// The rows are inserted whatever the sum turns out to be; a false result does not undo them.
bool LineItems::record(const std::vector<Item>& items, std::string_view documentID,
                       std::optional<std::int64_t> net, Connection& connection) {
    for (const auto& item : items) {
        connection.execute(
            "INSERT INTO line_item (id, document_id, position, description, quantity, unit_minor, "
            "net_minor, vat_rate, total_minor, page, bbox_json, unit_text)\n"
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {UUIDv7::make(std::chrono::system_clock::now()), documentID, item.position,
             item.description, item.quantity, item.unitMinor, item.netMinor, item.vatRate,
             item.totalMinor, item.page ? std::optional(*item.page + 1) : std::nullopt,
             item.box ? std::optional(item.box->json()) : std::nullopt, item.unitText});
    }
    if (!net || items.empty()) {
        return false;
    }
    // Wider than the 64-bit amounts, so adding them can't overflow. One unit of slack allows for
    // rounding: 3333 three times makes 9999, which still matches a net of 10000.
    __extension__ __int128 sum = 0;
    for (const auto& item : items) {
        sum += item.totalMinor;
    }
    const auto difference = sum - *net;
    return difference >= -1 && difference <= 1;
}

// The net is preferred because e-invoice lines store one; lines read from text have none and fall
// back to their total.
std::vector<LineItems::Line> LineItems::saved(std::string_view documentID, Connection& connection) {
    std::vector<Line> lines;
    connection.forEachRow(
        "SELECT id, position, description, quantity, unit_minor, vat_rate, coalesce(net_minor, "
        "total_minor) AS amount, unit_text\n"
        "FROM line_item WHERE document_id = ? ORDER BY position",
        {documentID}, [&](const Row& row) {
            lines.push_back(Line{
                .id = row.get<std::string>("id"),
                .position = row.get<std::int64_t>("position"),
                .description = row.get<std::optional<std::string>>("description").value_or(""),
                .quantity = row.get<std::optional<std::string>>("quantity"),
                .unitMinor = row.get<std::optional<std::int64_t>>("unit_minor"),
                .vatRate = row.get<std::optional<std::string>>("vat_rate"),
                .amountMinor = row.get<std::optional<std::int64_t>>("amount"),
                .unitText = row.get<std::optional<std::string>>("unit_text"),
            });
        });
    return lines;
}

// Absent means there was nothing to compare, which callers must keep apart from false, a real
// mismatch.
std::optional<bool> LineItems::addsUp(const std::vector<Line>& lines,
                                      std::optional<std::int64_t> net,
                                      std::optional<std::int64_t> total) {
    if (lines.empty() || (!net && !total)) {
        return std::nullopt;
    }
    __extension__ __int128 sum = 0;
    for (const auto& line : lines) {
        // A line without an amount adds nothing but still counts as a line, so the verdict is
        // given all the same.
        sum += line.amountMinor.value_or(0);
    }
    const auto near = [&](std::int64_t amount) {
        const auto difference = sum - amount;
        return difference >= -1 && difference <= 1;
    };
    // Either amount is enough, as the lines may be priced with or without tax: with net 10000 and
    // total 12000, two lines of 5000 match the net and two of 6000 the total.
    return (net && near(*net)) || (total && near(*total));
}

} // namespace rz
