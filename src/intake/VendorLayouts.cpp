/*
 * Learns where a vendor's values sit on the page and reuses those places on a new document.
 * spots() turns the current field rows of recently approved documents into page-relative sightings
 * and keeps a place when enough of them agree with the newest one. apply() takes such spots, has
 * read() gather the words standing there, turns them into a date, number or amount, and weighs the
 * result against what the extraction already holds. Learning and reading share one tolerance and
 * find pages through the same lookup. The label helps to decide whether sightings agree; read()
 * goes by page and box alone.
 */
#include "intake/VendorLayouts.h"

#include "ledger/Edits.h"
#include "ocr/UnicodeText.h"
#include "records/Connection.h"
#include "records/DocumentRecord.h"
#include "store/Store.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <nlohmann/json.hpp>
#include <unicode/uchar.h>

namespace rz {
namespace {

// The newest approved documents that a vendor's layout is learned from.
constexpr std::int64_t layoutWindow = 6;
// How far, in fractions of the page, two places may lie apart and still be
// one place; and how far the reading window reaches beyond a learned box.
constexpr double layoutTolerance = 0.03;
// Box fractions come from divisions, so a distance meant to be exactly the
// tolerance may land a hair either side of it; such a distance counts as
// reaching the tolerance, and a word centred on the reading window's edge as
// inside it.
constexpr double layoutRounding = 1e-9;

// What one approved document shows for one field: blank when it gives no
// place for it.
struct LayoutSighting {
    // Counted from 0, whereas the field rows count pages from 1.
    std::int64_t page = 0;
    // Fractions of the page's width and height, so that pages of different sizes can be compared.
    Box box;
    std::optional<std::string> label;
};

std::optional<TextDocument> layoutTextModel(const Store& store, const std::string& documentID) {
    try {
        const auto bytes = store.readFile("derived/" + documentID + "/text.json");
        return TextDocument::fromJson(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    } catch (const std::bad_alloc&) {
        // bad_alloc is itself a std::exception, so without this earlier handler running out of
        // memory would pass for an unreadable text model.
        throw;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The page of that index, else the page at that position of the list.
const TextPage* layoutPage(const TextDocument& text, std::int64_t index) {
    const auto byIndex = std::ranges::find(text.pages, index, &TextPage::index);
    if (byIndex != text.pages.end()) {
        return &*byIndex;
    }
    // A page number of 0 in a row arrives here as -1, so the sign is tested before the cast to an
    // unsigned position.
    if (index >= 0 && static_cast<std::size_t>(index) < text.pages.size()) {
        return &text.pages[static_cast<std::size_t>(index)];
    }
    return nullptr;
}

// A stored bbox_json: an array of exactly four numbers.
std::optional<Box> storedLayoutBox(const std::string& json) {
    // With exceptions turned off, malformed JSON yields a discarded value, which is not an array
    // and so fails the next test.
    const auto parsed = nlohmann::json::parse(json, nullptr, false);
    if (!parsed.is_array() || parsed.size() != 4 ||
        !std::ranges::all_of(parsed, [](const auto& number) { return number.is_number(); })) {
        return std::nullopt;
    }
    return Box{parsed[0].get<double>(), parsed[1].get<double>(), parsed[2].get<double>(),
               parsed[3].get<double>()};
}

std::optional<LayoutSighting> layoutSighting(const Row& row,
                                             const std::optional<TextDocument>& text) {
    const auto page = row.get<std::optional<std::int64_t>>("page");
    const auto bbox = row.get<std::optional<std::string>>("bbox_json");
    const auto method = row.get<std::optional<std::string>>("method");
    // A value the reviewer typed was not read anywhere on the page.
    if (method == "user" || !page || !bbox || !text) {
        return std::nullopt;
    }
    // The label is taken with the box still in page points, as label() expects; the division into
    // fractions applies to the stored sighting alone. Pages without a positive width and height
    // are turned away first, because both are divisors.
    const TextPage* onPage = layoutPage(*text, *page - 1);
    const auto box = storedLayoutBox(*bbox);
    if (!onPage || !box || !(onPage->width_pt > 0) || !(onPage->height_pt > 0)) {
        return std::nullopt;
    }
    return LayoutSighting{*page - 1,
                          Box{box->x / onPage->width_pt, box->y / onPage->height_pt,
                              box->w / onPage->width_pt, box->h / onPage->height_pt},
                          VendorLayouts::label(*box, *onPage)};
}

// Compares the box's x and y but not its width or height, so a longer amount starting at the same
// corner still matches. On one page, x values of 0.10 and 0.12 agree, while 0.10 and 0.13 are a
// full tolerance apart and do not. Labels must be equal too; two absent labels count as equal.
bool samePlace(const LayoutSighting& a, const LayoutSighting& b) {
    return a.page == b.page && std::abs(a.box.x - b.box.x) < layoutTolerance - layoutRounding &&
           std::abs(a.box.y - b.box.y) < layoutTolerance - layoutRounding && a.label == b.label;
}

bool holdsLetterScalar(std::string_view text) {
    bool found = false;
    forEachScalar(text, [&](UChar32 scalar) { found = found || isLetter(scalar); });
    return found;
}

// Accepts the whole Unicode number category, so digits of other scripts count as well as 0 to 9.
bool holdsNumericScalar(std::string_view text) {
    bool found = false;
    forEachScalar(
        text, [&](UChar32 scalar) { found = found || (U_GET_GC_MASK(scalar) & U_GC_N_MASK) != 0; });
    return found;
}

// Tries the part after the last colon first, so "Date: 12.03.2024" is parsed without its label,
// and falls back to the whole text when that part is no date.
std::optional<LocalDate> layoutDate(std::string_view text) {
    const std::size_t colon = text.rfind(':');
    const auto afterLabel =
        withoutSpacesAndTabsAtEnds(colon == std::string_view::npos ? text : text.substr(colon + 1));
    if (auto date = Edits::parseDate(afterLabel)) {
        return date;
    }
    return Edits::parseDate(withoutSpacesAndTabsAtEnds(text));
}

// The candidate read at a spot made into the field's value; absent when the
// text does not read as one.
bool normaliseLayoutCandidate(FieldValue& candidate, const std::optional<Currency>& currency) {
    if (candidate.name == "doc_date" || candidate.name == "due_date") {
        const auto date = layoutDate(candidate.text);
        if (!date) {
            return false;
        }
        candidate.date = date;
        candidate.text = date->iso();
        return true;
    }
    // For a document number the last piece counts and must hold a digit or other numeric
    // character: "No. 2024-17" gives "2024-17", while "2024-17 copy" is refused.
    const auto pieces = piecesBetweenSpaces(candidate.text);
    if (candidate.name == "doc_number") {
        if (pieces.empty() || !holdsNumericScalar(pieces.back())) {
            return false;
        }
        candidate.text = std::string(pieces.back());
        return true;
    }
    // Minor units can't be worked out without a currency, so total, net and vat are skipped then;
    // dates and document numbers have already been handled above.
    if (!currency) {
        return false;
    }
    // Searching from the end passes over a trailing currency word: "Total 120.00 EUR" gives
    // "120.00".
    const auto amount = std::ranges::find_if(pieces.rbegin(), pieces.rend(), holdsNumericScalar);
    if (amount == pieces.rend()) {
        return false;
    }
    try {
        candidate.minor = Edits::parseAmount(*amount, *currency).minor;
    } catch (const Edits::Failure&) {
        return false;
    }
    candidate.text = std::string(*amount);
    return true;
}

// One matching form is enough, so the same amount in minor units agrees even when it is written
// differently. Dates and amounts are compared when both sides have one; two missing values are no
// agreement.
bool agreesWithLayout(const FieldValue& current, const FieldValue& candidate) {
    return (current.date && candidate.date && *current.date == *candidate.date) ||
           current.text == candidate.text ||
           (current.minor && candidate.minor && *current.minor == *candidate.minor);
}

} // namespace

// Built once, on the first call. spots() pairs its sightings with these names by position.
const std::vector<std::string_view>& VendorLayouts::learnedFields() {
    static const std::vector<std::string_view> fields{"total",    "net",      "vat",
                                                      "doc_date", "due_date", "doc_number"};
    return fields;
}

std::vector<VendorLayouts::Spot> VendorLayouts::spots(std::string_view vendorID, const Store& store,
                                                      Connection& connection) {
    std::vector<std::string> documents;
    // The rowid settles ties between equal approval times, which keeps the choice of the newest
    // document, the one the others are measured against, repeatable.
    connection.forEachRow("SELECT id FROM document WHERE vendor_id = ? AND status = ? "
                          "ORDER BY approved_at DESC, rowid DESC LIMIT ?",
                          {vendorID, DocumentRecord::Status::approved, layoutWindow},
                          [&](const Row& row) { documents.push_back(row.get<std::string>(0)); });
    // A place needs two agreeing documents, so with fewer there is no reason to load a text model.
    if (documents.size() < 2) {
        return {};
    }

    const auto& fields = learnedFields();
    // Per field, newest approval first.
    std::vector<std::vector<std::optional<LayoutSighting>>> sightings(fields.size());
    for (const auto& document : documents) {
        const auto text = layoutTextModel(store, document);
        for (std::size_t f = 0; f < fields.size(); ++f) {
            const auto row = connection.fetchOne(
                "SELECT page, bbox_json, method FROM field WHERE document_id = ? AND name = ? "
                "AND superseded_by IS NULL",
                {document, fields[f]});
            // A document without a row for the field adds nothing, but a row that gives no place
            // adds a blank. Blanks stay in the list and lower the accuracy worked out below.
            if (row) {
                sightings[f].push_back(layoutSighting(*row, text));
            }
        }
    }

    std::vector<Spot> learned;
    for (std::size_t f = 0; f < fields.size(); ++f) {
        const auto& seen = sightings[f];
        // The newest document carrying the field sets the reference place. If its sighting is
        // blank, for instance because the reviewer typed the value, the field is not learned,
        // however well older documents agree.
        if (seen.empty() || !seen.front()) {
            continue;
        }
        const LayoutSighting& first = *seen.front();
        const auto agreeing = std::ranges::count_if(
            seen, [&](const auto& other) { return other && samePlace(*other, first); });
        const double accuracy = static_cast<double>(agreeing) / static_cast<double>(seen.size());
        // The count includes the reference itself, so 2 means one other document agrees. With two
        // to four sightings all must agree, since 3 of 4 is 0.75; one may differ among five (0.8)
        // or six (about 0.83).
        if (agreeing >= 2 && accuracy >= 0.8) {
            learned.push_back(Spot{std::string(fields[f]), first.page, first.box, first.label,
                                   static_cast<std::int64_t>(agreeing), accuracy});
        }
    }
    std::ranges::stable_sort(learned, std::less<>(), &Spot::field);
    return learned;
}

// The query merely rules out vendors with too few approved documents; spots() decides the rest.
// That loads up to six text models for each remaining vendor, so the cost grows with the number of
// vendors.
std::int64_t VendorLayouts::learnedCount(const Store& store, Connection& connection) {
    std::vector<std::string> vendors;
    connection.forEachRow("SELECT vendor_id FROM document WHERE vendor_id IS NOT NULL AND "
                          "status = ? GROUP BY vendor_id HAVING count(*) >= 2",
                          {DocumentRecord::Status::approved},
                          [&](const Row& row) { vendors.push_back(row.get<std::string>(0)); });
    return std::ranges::count_if(vendors, [&](const std::string& vendor) {
        return !spots(vendor, store, connection).empty();
    });
}

std::optional<VendorLayouts::Reading> VendorLayouts::read(const Spot& spot,
                                                          const TextDocument& text) {
    const TextPage* page = layoutPage(text, spot.page);
    if (!page) {
        return std::nullopt;
    }
    // On a page 600 points wide, a box with x 0.5 and w 0.1 gives a window from 282 to 378: 18
    // points are added on each side of 300 to 360.
    const double left = (spot.box.x - layoutTolerance) * page->width_pt;
    const double right = left + (spot.box.w + 2 * layoutTolerance) * page->width_pt;
    const double bottom = (spot.box.y - layoutTolerance) * page->height_pt;
    const double top = bottom + (spot.box.h + 2 * layoutTolerance) * page->height_pt;
    const double slackX = layoutRounding * std::max(page->width_pt, 1.0);
    const double slackY = layoutRounding * std::max(page->height_pt, 1.0);

    std::optional<Reading> reading;
    for (const auto& block : page->blocks) {
        for (const auto& line : block.lines) {
            for (const auto& word : line.words) {
                // A word belongs to the window by its centre, so a long word that sticks out at
                // the sides is still taken whole.
                const double x = word.bbox.midX();
                const double y = word.bbox.midY();
                if (x < left - slackX || x > right + slackX || y < bottom - slackY ||
                    y > top + slackY) {
                    continue;
                }
                if (!reading) {
                    reading = Reading{word.text, word.bbox};
                } else {
                    reading->text += " " + word.text;
                    reading->box = reading->box.union_(word.bbox);
                }
            }
        }
    }
    return reading;
}

// Looks left of the value first and turns to the line above when no word with a letter is found
// there. Learning compares the result for equality, so a change to these rules changes which
// sightings agree.
std::optional<std::string> VendorLayouts::label(const Box& near, const TextPage& on) {
    const auto lines = on.lines();
    // The row test allows the value's own height, and at least 4 points so that a very flat box
    // still finds its neighbours. The 2 points added to the left edge tolerate a label box that
    // slightly overlaps the value.
    const double reach = std::max(near.h, 4.0);
    const double before = near.x + 2;
    std::vector<std::string_view> words;
    for (const auto& line : lines) {
        if (std::abs(line.bbox.midY() - near.midY()) >= reach || line.bbox.maxX() > before) {
            continue;
        }
        for (const auto& word : line.words) {
            if (word.bbox.maxX() <= before && holdsLetterScalar(word.text)) {
                words.push_back(word.text);
            }
        }
    }
    std::string joined;
    // Keeps the last three words collected: "please pay total due" becomes "pay total due".
    for (std::size_t i = words.size() > 3 ? words.size() - 3 : 0; i < words.size(); ++i) {
        joined += joined.empty() ? "" : " ";
        joined += words[i];
    }
    if (!joined.empty()) {
        return lowerCased(joined);
    }

    const TextLine* above = nullptr;
    for (const auto& line : lines) {
        // y grows upwards here, so a line above has its lower edge beyond the value's upper edge.
        // Among lines less than 20 points away that overlap the value sideways, the lowest is the
        // nearest.
        const double rise = line.bbox.y - near.maxY();
        const bool overlaps = line.bbox.x < near.maxX() && near.x < line.bbox.maxX();
        if (rise > 0 && rise < 20 && overlaps && (!above || line.bbox.y < above->bbox.y)) {
            above = &line;
        }
    }
    if (!above) {
        return std::nullopt;
    }
    const std::string lower = lowerCased(above->text);
    const auto clusters = characters(lower);
    std::string cut;
    // Cuts after 40 whole characters rather than bytes, so no multi-byte character is split.
    for (std::size_t i = 0; i < clusters.size() && i < 40; ++i) {
        cut += clusters[i];
    }
    if (cut.empty()) {
        return std::nullopt;
    }
    return cut;
}

std::vector<std::string> VendorLayouts::apply(Extraction& extraction, const TextDocument& text,
                                              const std::vector<Spot>& spots,
                                              const std::optional<Currency>& currency) {
    std::vector<std::string> names;
    for (const auto& spot : spots) {
        const auto reading = read(spot, text);
        if (!reading) {
            continue;
        }
        // source keeps the words as they were read, because normalising rewrites text to the bare
        // date, number or amount.
        FieldValue candidate{.name = spot.field,
                             .text = reading->text,
                             .minor = std::nullopt,
                             .date = std::nullopt,
                             .confidence = 0.95,
                             .method = FieldValue::Method::template_,
                             .page = spot.page,
                             .bbox = reading->box,
                             .source = reading->text};
        if (!normaliseLayoutCandidate(candidate, currency)) {
            continue;
        }
        const auto current = extraction.fields.find(spot.field);
        // Agreement lifts the confidence to at least 0.98 and leaves the value as it was. On
        // disagreement a current value of 0.9 or more stays and its name is not returned; at 0.85,
        // say, it is replaced by the candidate with 0.95.
        if (current != extraction.fields.end() && agreesWithLayout(current->second, candidate)) {
            current->second.confidence = std::max(current->second.confidence, 0.98);
            names.push_back(spot.field);
        } else if (current == extraction.fields.end() || current->second.confidence < 0.9) {
            extraction.fields.insert_or_assign(spot.field, std::move(candidate));
            names.push_back(spot.field);
        }
    }
    return names;
}

} // namespace rz
