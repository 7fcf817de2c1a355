#include "bundle/BundleDocuments.h"

#include "bundle/RecordJSON.h"
#include "export/Snapshot.h"
#include "records/Connection.h"
#include "records/DocumentIndex.h"
#include "records/Record.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace rz {

namespace {

template <class R>
nlohmann::json documentsRecords(const std::vector<R>& records) {
    nlohmann::json list = nlohmann::json::array();
    for (const R& record : records) {
        list.push_back(RecordJSON::encode(record));
    }
    return list;
}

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
    if (!ids.empty()) {
        const Arguments arguments(ids.begin(), ids.end());
        // The current value of each field: those a later correction replaced stay out.
        fields = Record::fetchAll<FieldRecord>(
            connection, RecordRequest{.where = "document_id IN (" + sqlPlaceholders(ids.size()) +
                                               ") AND superseded_by IS NULL",
                                      .arguments = arguments});
        std::ranges::sort(fields, {}, &FieldRecord::id);
        for (const std::string& id : ids) {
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
    std::ranges::sort(vendors, {}, &VendorRecord::id);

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
    // nlohmann's objects keep their members sorted by name.
    nlohmann::json object = nlohmann::json::object();
    object["format"] = format;
    object["store_version"] = storeVersion;
    object["bundle_id"] = bundleId;
    object["app_version"] = appVersion;
    object["entity"] = RecordJSON::encode(entity);
    object["period"] = RecordJSON::encode(period);
    object["categories"] = documentsRecords(categories);
    object["vendors"] = documentsRecords(vendors);
    object["documents"] = documentsRecords(documents);
    object["fields"] = documentsRecords(fields);
    nlohmann::json textList = nlohmann::json::array();
    for (const Text& row : text) {
        nlohmann::json entry = nlohmann::json::object();
        entry["document_id"] = row.documentId;
        RecordJSON::put(entry, "vendor", row.vendor);
        RecordJSON::put(entry, "counterparty", row.counterparty);
        RecordJSON::put(entry, "doc_number", row.docNumber);
        RecordJSON::put(entry, "subject", row.subject);
        RecordJSON::put(entry, "text", row.text);
        RecordJSON::put(entry, "notes", row.notes);
        textList.push_back(std::move(entry));
    }
    object["text"] = std::move(textList);
    nlohmann::json fileMap = nlohmann::json::object();
    for (const auto& [documentId, file] : files) {
        fileMap[documentId] = {{"path", file.path}, {"sha256", file.sha256}};
    }
    object["files"] = std::move(fileMap);
    if (periods) {
        object["periods"] = documentsRecords(*periods);
    }
    // Invalid UTF-8 from the store is replaced rather than failing the bundle.
    const std::string textOut =
        object.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    return std::vector<std::uint8_t>(textOut.begin(), textOut.end());
}

std::optional<BundleDocuments::Header>
BundleDocuments::header(std::span<const std::uint8_t> bytes) {
    const nlohmann::json object = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (object.is_discarded() || !object.is_object()) {
        return std::nullopt;
    }
    Header result;
    if (const auto found = object.find("format"); found != object.end() && found->is_string()) {
        result.format = found->get<std::string>();
    }
    if (const auto found = object.find("store_version");
        found != object.end() && found->is_number_integer()) {
        if (found->is_number_unsigned() && found->get<std::uint64_t>() > INT64_MAX) {
            result.storeVersion = INT64_MAX;
        } else {
            result.storeVersion = found->get<std::int64_t>();
        }
    }
    return result;
}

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
    for (const auto& [documentId, entry] : filesObject.items()) {
        if (!entry.is_object()) {
            throw RecordJSON::unreadableMember("files");
        }
        fileMap.emplace(documentId, File{RecordJSON::take<std::string>(entry, "path"),
                                         RecordJSON::take<std::string>(entry, "sha256")});
    }
    std::optional<std::vector<PeriodRecord>> periods;
    if (const auto found = object.find("periods"); found != object.end() && !found->is_null()) {
        periods = documentsRecordList<PeriodRecord>(object, "periods");
    }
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
