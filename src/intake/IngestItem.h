#pragma once

#include "core/Error.h"
#include "core/Instant.h"
#include "records/DocumentRecord.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace rz {

// One arriving file, as every source hands it to the pipeline. Every field can
// be changed after construction; the constructor leaves pickAllPDFs false and
// emailSource and entityID empty, which callers set where they apply.
struct IngestItem {
    std::vector<std::uint8_t> data;
    // The outside name with its extension: the extension decides the file
    // type. It is never used as a path.
    std::string fileName;
    DocumentRecord::OriginKind originKind = DocumentRecord::OriginKind::manual;
    std::optional<std::string> originPath;
    std::optional<std::string> originDevice;
    std::optional<Instant> originAt;
    // The display name of the source (a watched folder's label).
    std::optional<std::string> sourceLabel;
    std::optional<std::string> senderAddress;
    // The id of the stored e-mail message the file came from.
    std::optional<std::string> messageId;
    // The source keeps every PDF it delivers, whatever triage scores.
    bool pickAllPDFs = false;
    // The e-mail message the item stands for (the rendered body of a receipt e-mail).
    std::optional<std::vector<std::uint8_t>> emailSource;
    // The business the document joins; none means the store's active business.
    std::optional<std::string> entityID;
    // The documents this file was made from (merged or split from them):
    // one that repeats a source's number and total is that source again.
    std::vector<std::string> madeFrom;

    IngestItem() = default;
    IngestItem(std::vector<std::uint8_t> fileData, std::string name,
               DocumentRecord::OriginKind kind, std::optional<std::string> path = std::nullopt,
               std::optional<std::string> device = std::nullopt,
               std::optional<Instant> at = std::nullopt,
               std::optional<std::string> label = std::nullopt,
               std::optional<std::string> sender = std::nullopt,
               std::optional<std::string> message = std::nullopt)
        : data(std::move(fileData)), fileName(std::move(name)), originKind(kind),
          originPath(std::move(path)), originDevice(std::move(device)), originAt(at),
          sourceLabel(std::move(label)), senderAddress(std::move(sender)),
          messageId(std::move(message)) {}
};

// What became of one arriving file.
struct IngestOutcome {
    // A new document was stored and recorded.
    struct Created {
        std::string documentID;
        // The stored text of its kind ("invoice", "receipt", "unknown" ...).
        std::string kind;
        // The codes of its review reasons, in order.
        std::vector<std::string> reasons;
        bool operator==(const Created&) const = default;
    };
    // The file is already in the library as that document.
    struct Duplicate {
        std::string documentID;
        // A line for people that says where.
        std::string label;
        bool operator==(const Duplicate&) const = default;
    };
    // Nothing was stored.
    struct Ignored {
        // An upper-case code, possibly with a detail after a colon ("MIME_IGNORED:xml").
        std::string reason;
        bool operator==(const Ignored&) const = default;
    };

    std::variant<Created, Duplicate, Ignored> value;

    static IngestOutcome created(std::string documentID, std::string kind,
                                 std::vector<std::string> reasons) {
        return {Created{std::move(documentID), std::move(kind), std::move(reasons)}};
    }
    static IngestOutcome duplicate(std::string documentID, std::string label) {
        return {Duplicate{std::move(documentID), std::move(label)}};
    }
    static IngestOutcome ignored(std::string reason) { return {Ignored{std::move(reason)}}; }

    const Created* asCreated() const { return std::get_if<Created>(&value); }
    const Duplicate* asDuplicate() const { return std::get_if<Duplicate>(&value); }
    const Ignored* asIgnored() const { return std::get_if<Ignored>(&value); }

    bool operator==(const IngestOutcome&) const = default;
};

// The pipeline's three refusals; the caller shows description() to the person.
class IngestError : public Error {
public:
    // `diskNearlyFull`: the store's disk has less free than the file and the
    // margin the store keeps (StoreVolume::keptFree); nothing was written.
    enum class Case { noEntity, tooLarge, noStoreFolder, diskNearlyFull };

    explicit IngestError(Case errorCase);

    Case errorCase() const { return case_; }
    std::string description() const;
    bool operator==(const IngestError& other) const { return case_ == other.case_; }

    std::string errorDomain() const override { return "Ingest.IngestError"; }
    std::int64_t errorNumber() const override { return static_cast<std::int64_t>(case_); }

private:
    Case case_;
};

} // namespace rz
