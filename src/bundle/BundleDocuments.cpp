/*
 * Turns a snapshot of a period into the bytes of documents.json and back. make gathers the current
 * fields and indexed texts from the database, sorts them and passes the filled list to encode,
 * which writes the JSON by hand. On the way in, header takes just the format and version and
 * tolerates odd values, so a caller can judge the version before it runs decode. decode is strict
 * and throws on a required member that is absent or of the wrong kind.
 */
#include "bundle/BundleDocuments.h"

#include "bundle/PrettyJSON.h"
#include "bundle/RecordJSON.h"
#include "export/Snapshot.h"
#include "records/Connection.h"
#include "records/DocumentIndex.h"
#include "records/Record.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace rz {

namespace {

// An absent member is an error, an empty array is not. There is no catch around decode, so one
// record that throws ends the whole list rather than being skipped.
template <class R>
std::vector<R> documentsRecordList(const nlohmann::json& object, const char* member) {
    const auto found = object.find(member);
    if (found == object.end() || !found->is_array()) {
        throw RecordJSON::unreadableMember(member);
    }
    std::vector<R> records;
    records.reserve(found->size());
    for (const nlohmann::json& item : *found) {
        records.push_back(RecordJSON::decode<R>(item));
    }
    return records;
}

// The reference points into object, which must outlive it.
const nlohmann::json& documentsMember(const nlohmann::json& object, const char* member) {
    const auto found = object.find(member);
    if (found == object.end()) {
        throw RecordJSON::unreadableMember(member);
    }
    return *found;
}

} // namespace

std::vector<std::uint8_t> BundleDocuments::make(const Snapshot& snapshot,
                                                const std::map<std::string, File>& files,
                                                std::string_view bundleId,
                                                std::string_view appVersion,
                                                Connection& connection) {
    std::vector<std::string> ids;
    ids.reserve(snapshot.docs.size());
    for (const DocumentRecord& document : snapshot.docs) {
        ids.push_back(document.id);
    }
    std::vector<FieldRecord> fields;
    std::vector<Text> texts;
    // Without documents nothing is queried, and fields and texts stay empty.
    if (!ids.empty()) {
        const Arguments arguments(ids.begin(), ids.end());
        // The current value of each field: those a later correction replaced stay out.
        fields = Record::fetchAll<FieldRecord>(
            connection, RecordRequest{.where = "document_id IN (" + sqlPlaceholders(ids.size()) +
                                               ") AND superseded_by IS NULL",
                                      .arguments = arguments});
        // Sorted by id, so the written order does not hang on the order in which the database
        // returns rows.
        std::ranges::sort(fields, {}, &FieldRecord::id);
        for (const std::string& id : ids) {
            // A document without an index entry gets no row in texts, so a reader must not expect
            // one for each document.
            if (auto entry = DocumentIndex::read(connection, id)) {
                texts.push_back(Text{id, std::move(entry->vendor), std::move(entry->counterparty),
                                     std::move(entry->docNumber), std::move(entry->subject),
                                     std::move(entry->text), std::move(entry->notes)});
            }
        }
        std::ranges::stable_sort(texts, {}, &Text::documentId);
    }
    std::vector<VendorRecord> vendors;
    for (const auto& [id, vendor] : snapshot.vendors) {
        vendors.push_back(vendor);
    }
    // Gives the vendors a fixed order too, whatever order the snapshot's container yields them in.
    // Documents and categories keep the order of the snapshot.
    std::ranges::sort(vendors, {}, &VendorRecord::id);

    // format and storeVersion are not set here and keep the defaults of the struct. periods is set
    // only when the snapshot has a span; otherwise it stays none and encode leaves the member out.
    BundleDocuments list{
        .bundleId = std::string(bundleId),
        .appVersion = std::string(appVersion),
        .entity = snapshot.entity,
        .period = snapshot.period,
        .categories = snapshot.categories,
        .vendors = std::move(vendors),
        .documents = snapshot.docs,
        .fields = std::move(fields),
        .text = std::move(texts),
        .files = files,
        .periods = snapshot.span ? std::optional(snapshot.periods) : std::nullopt,
    };
    return list.encode();
}

std::vector<std::uint8_t> BundleDocuments::encode() const {
    // Written as it is walked, every object's members in ascending order of
    // their names, rather than built as a tree and printed: a month's list
    // of documents is large.
    std::string out;
    // An estimate that saves regrowing the string: 100 documents, 2,000 fields and 100 files
    // reserve 941,824 bytes. A longer list still fits, as the string grows when needed.
    out.reserve(1024 + documents.size() * 1536 + fields.size() * 384 + files.size() * 192);
    PrettyJSON json(out);
    // One scratch serves every record written below, so it has to outlive the records lambda,
    // which holds it by reference.
    RecordJSON::WriteScratch scratch;
    // An empty list is still written, as an empty array, because decode throws when the member is
    // absent.
    const auto records = [&](std::string_view name, const auto& list) {
        json.key(name);
        json.beginArray();
        for (const auto& record : list) {
            json.element();
            RecordJSON::write(json, record, scratch);
        }
        json.end();
    };
    // None leaves the key out instead of writing null, while an empty string is written as it is.
    const auto optionalMember = [&](std::string_view name, const std::optional<std::string>& value) {
        if (value) {
            json.key(name);
            json.string(*value);
        }
    };
    // The ascending order is kept by hand from here on. A new member has to go at its place in the
    // alphabet, as "periods" does between "period" and "store_version", and decode must learn to
    // read it.
    json.beginObject();
    json.key("app_version");
    json.string(appVersion);
    json.key("bundle_id");
    json.string(bundleId);
    records("categories", categories);
    records("documents", documents);
    json.key("entity");
    RecordJSON::write(json, entity, scratch);
    records("fields", fields);
    json.key("files");
    json.beginObject();
    // The map iterates in ascending order of its keys, so the document ids need no sorting here.
    for (const auto& [documentId, file] : files) {
        json.key(documentId);
        json.beginObject();
        json.key("path");
        json.string(file.path);
        json.key("sha256");
        json.string(file.sha256);
        json.end();
    }
    json.end();
    json.key("format");
    json.string(format);
    json.key("period");
    RecordJSON::write(json, period, scratch);
    // An empty but present list is written as an empty array, which decode reads back as present;
    // only none drops the member.
    if (periods) {
        records("periods", *periods);
    }
    json.key("store_version");
    json.number(storeVersion);
    json.key("text");
    json.beginArray();
    // The keys follow the alphabet, not the order of the members in Text, so "document_id" stands
    // between the optional ones.
    for (const Text& row : text) {
        json.element();
        json.beginObject();
        optionalMember("counterparty", row.counterparty);
        optionalMember("doc_number", row.docNumber);
        json.key("document_id");
        json.string(row.documentId);
        optionalMember("notes", row.notes);
        optionalMember("subject", row.subject);
        optionalMember("text", row.text);
        optionalMember("vendor", row.vendor);
        json.end();
    }
    json.end();
    records("vendors", vendors);
    json.end();
    return std::vector<std::uint8_t>(out.begin(), out.end());
}

std::optional<BundleDocuments::Header>
BundleDocuments::header(std::span<const std::uint8_t> bytes) {
    // The last argument turns parse exceptions off; malformed input comes back as a discarded
    // value and ends in none.
    const nlohmann::json object = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (object.is_discarded() || !object.is_object()) {
        return std::nullopt;
    }
    Header result;
    // A member that is absent or of another type leaves the value Header starts with, so a result
    // does not prove that the list states its format or version.
    if (const auto found = object.find("format"); found != object.end() && found->is_string()) {
        result.format = found->get<std::string>();
    }
    if (const auto found = object.find("store_version");
        found != object.end() && found->is_number_integer()) {
        // is_number_integer is also true for unsigned values beyond the signed range.
        // 9223372036854775808 becomes INT64_MAX, so a huge version still compares as newer instead
        // of turning negative.
        if (found->is_number_unsigned() && found->get<std::uint64_t>() > INT64_MAX) {
            result.storeVersion = INT64_MAX;
        } else {
            result.storeVersion = found->get<std::int64_t>();
        }
    }
    return result;
}

// Text, files and periods are read first, and the remaining members while the result is built.
// Nothing is returned in part: the first member that throws ends the call.
BundleDocuments BundleDocuments::decode(std::span<const std::uint8_t> bytes) {
    const nlohmann::json object = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (object.is_discarded() || !object.is_object()) {
        throw DataCorrupted("documents.json is not a JSON object");
    }
    std::vector<Text> texts;
    const nlohmann::json& textList = documentsMember(object, "text");
    if (!textList.is_array()) {
        throw RecordJSON::unreadableMember("text");
    }
    for (const nlohmann::json& entry : textList) {
        if (!entry.is_object()) {
            throw RecordJSON::unreadableMember("text");
        }
        using OptionalText = std::optional<std::string>;
        // Text is filled by position, so these lines must follow the order in which its members
        // are declared, as must the same list in make. Most of them are optional strings, and a
        // swap would compile unnoticed.
        texts.push_back(Text{RecordJSON::take<std::string>(entry, "document_id"),
                             RecordJSON::take<OptionalText>(entry, "vendor"),
                             RecordJSON::take<OptionalText>(entry, "counterparty"),
                             RecordJSON::take<OptionalText>(entry, "doc_number"),
                             RecordJSON::take<OptionalText>(entry, "subject"),
                             RecordJSON::take<OptionalText>(entry, "text"),
                             RecordJSON::take<OptionalText>(entry, "notes")});
    }
    std::map<std::string, File> fileMap;
    const nlohmann::json& filesObject = documentsMember(object, "files");
    if (!filesObject.is_object()) {
        throw RecordJSON::unreadableMember("files");
    }
    // Only the shape is checked here: the ids are not matched against the documents, and the path
    // and hash are taken as plain text.
    for (const auto& [documentId, entry] : filesObject.items()) {
        if (!entry.is_object()) {
            throw RecordJSON::unreadableMember("files");
        }
        fileMap.emplace(documentId, File{RecordJSON::take<std::string>(entry, "path"),
                                         RecordJSON::take<std::string>(entry, "sha256")});
    }
    std::optional<std::vector<PeriodRecord>> periods;
    // Both an absent member and null mean that the list has no periods. Any other value must be an
    // array, or documentsRecordList throws.
    if (const auto found = object.find("periods"); found != object.end() && !found->is_null()) {
        periods = documentsRecordList<PeriodRecord>(object, "periods");
    }
    // The format and the version are handed over without being compared with anything, so deciding
    // whether the list can be used is left to the caller.
    return BundleDocuments{
        .format = RecordJSON::take<std::string>(object, "format"),
        // A list without a version was written before versions were counted.
        .storeVersion = RecordJSON::take<std::optional<std::int64_t>>(object, "store_version")
                            .value_or(currentStoreVersion),
        .bundleId = RecordJSON::take<std::string>(object, "bundle_id"),
        .appVersion = RecordJSON::take<std::string>(object, "app_version"),
        .entity = RecordJSON::decode<EntityRecord>(documentsMember(object, "entity")),
        .period = RecordJSON::decode<PeriodRecord>(documentsMember(object, "period")),
        .categories = documentsRecordList<CategoryRecord>(object, "categories"),
        .vendors = documentsRecordList<VendorRecord>(object, "vendors"),
        .documents = documentsRecordList<DocumentRecord>(object, "documents"),
        .fields = documentsRecordList<FieldRecord>(object, "fields"),
        .text = std::move(texts),
        .files = std::move(fileMap),
        .periods = std::move(periods),
    };
}

} // namespace rz
