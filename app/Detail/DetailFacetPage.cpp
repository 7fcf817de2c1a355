#include "Detail/DetailFacet.h"
#include "model/AppModel.h"
#include "records/Connection.h"
#include "store/Store.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace rz {

namespace {

// At most this many hits of one search, so that the hits list, the marks on
// the page and their redrawing stay bounded.
constexpr std::int64_t detailFindLimit = 500;

// The document's stored text as JSON; nothing when it cannot be read.
std::optional<std::string> detailPageText(Store& store, const QString& documentID) {
    try {
        const auto bytes = store.readFile("derived/" + documentID.toStdString() + "/text.json");
        return std::string(bytes.begin(), bytes.end());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// A stored box: exactly four numbers.
std::optional<std::array<double, 4>> detailStoredBox(const std::string& json) {
    const auto parsed = nlohmann::json::parse(json, nullptr, false);
    if (!parsed.is_array() || parsed.size() != 4) {
        return std::nullopt;
    }
    std::array<double, 4> numbers{};
    for (std::size_t i = 0; i < 4; ++i) {
        if (!parsed[i].is_number()) {
            return std::nullopt;
        }
        numbers[i] = parsed[i].get<double>();
    }
    return numbers;
}

} // namespace

std::vector<Spoken::FieldBox> DetailFacet::fieldBoxes(const QString& documentID) {
    std::vector<Spoken::FieldBox> boxes;
    if (!model().store() || documentID.isEmpty()) {
        return boxes;
    }
    try {
        model().store()->writer().read([&](Connection& connection) {
            connection.forEachRow(
                "SELECT name, page, bbox_json FROM field WHERE document_id = ? AND "
                "superseded_by IS NULL AND bbox_json IS NOT NULL ORDER BY created_at, id",
                {documentID.toStdString()}, [&](const Row& row) {
                    const auto box = detailStoredBox(row.get<std::string>(2));
                    if (!box) {
                        return;
                    }
                    // A box without its page cannot be placed on any page.
                    const auto page = row.get<std::optional<std::int64_t>>(1);
                    if (!page) {
                        return;
                    }
                    boxes.push_back({.field = row.get<std::string>(0),
                                     .page = std::max<std::int64_t>(0, *page - 1),
                                     .x = (*box)[0],
                                     .y = (*box)[1],
                                     .width = (*box)[2],
                                     .height = (*box)[3]});
                });
        });
    } catch (const std::exception&) {
        return {};
    }
    return boxes;
}

std::map<std::string, Anchors::Anchor> DetailFacet::spokenAnchors(const QString& documentID) {
    if (!model().store()) {
        return {};
    }
    const auto text = detailPageText(*model().store(), documentID);
    if (!text) {
        return {};
    }
    const auto boxes = fieldBoxes(documentID);
    return Spoken::anchors(text, boxes);
}

std::vector<FindInDocument::Hit> DetailFacet::find(const QString& text, const QString& documentID) {
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    if (std::all_of(text.begin(), text.end(), blank) || !model().store()) {
        return {};
    }
    const auto json = detailPageText(*model().store(), documentID);
    if (!json) {
        return {};
    }
    try {
        // The search folds and collapses spaces itself: the text goes as typed.
        return FindInDocument::find(text.toStdString(), TextDocument::fromJson(*json),
                                    detailFindLimit);
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace rz
