/*
 * Makes new field rows and looks up the current one for a document and name. The two meet in
 * `supersededBy`: create leaves it empty, which is what current selects on, so a new row counts as
 * current until another replaces it.
 */
#include "records/FieldRecord.h"

#include <utility>

namespace rz {
namespace {

constexpr auto fieldMethods = rawTextCases<FieldRecord::Method>({
    {FieldRecord::Method::template_, "template"},
    {FieldRecord::Method::parser, "parser"},
    {FieldRecord::Method::model, "model"},
    {FieldRecord::Method::rule, "rule"},
    {FieldRecord::Method::user, "user"},
});

} // namespace

FieldRecord FieldRecord::create(std::string id, std::string documentId, std::string name,
                                std::optional<std::string> valueText,
                                std::optional<std::int64_t> valueMinor, double confidence,
                                Method method, std::optional<std::int64_t> page,
                                std::optional<std::string> sourceText, Instant createdAt) {
    // Moves the strings out of the by-value parameters, so a caller that passes temporaries pays
    // for no copy.
    return FieldRecord{.id = std::move(id),
                       .documentId = std::move(documentId),
                       .name = std::move(name),
                       .valueText = std::move(valueText),
                       .valueMinor = valueMinor,
                       .valueDate = std::nullopt,
                       .confidence = confidence,
                       .method = method,
                       .page = page,
                       .sourceText = std::move(sourceText),
                       .supersededBy = std::nullopt,
                       .createdAt = createdAt};
}

// Both text parameters have the same type, so swapped arguments would compile and simply look for
// the wrong row.
std::optional<FieldRecord> FieldRecord::current(std::string_view name, std::string_view documentId,
                                                Connection& connection) {
    // The arguments fill the placeholders from left to right, document before name, the reverse of
    // the parameter order. Should several rows be unsuperseded, the descending sort puts the
    // latest first.
    return Record::fetchFirst<FieldRecord>(
        connection, {.where = "document_id = ? AND name = ? AND superseded_by IS NULL",
                     .arguments = {documentId, name},
                     .orderBy = "created_at DESC"});
}

RZ_RAW_TEXT_CASES(FieldRecord::Method, fieldMethods);

} // namespace rz
