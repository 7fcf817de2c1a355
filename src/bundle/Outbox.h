#pragma once

#include "bundle/MailProgram.h"
#include "core/Error.h"
#include "core/Instant.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

class Store;

// How documents leave by e-mail: readable copies of the chosen files in a
// dated folder of the store ("exports/outbox/" and the day), a proposed
// subject and recipients, attachments grouped into messages by size, the
// hand-off to the mail program and its record in the event log.
//
// The copies are the only readable form of sealed documents outside the
// store, so they are kept for this computer's user alone (folders 0700,
// files 0600), each preparation owns its files (no two share a name, and an
// earlier file is never overwritten under a message that may still attach
// it), a preparation that fails or is discarded takes its copies with it,
// and day folders go after `keepDays` at the latest.
class Outbox {
public:
    // The most that one message's attachments may weigh, in bytes.
    static constexpr std::int64_t messageLimit = 20'000'000;
    // The most documents one message takes.
    static constexpr std::size_t mostDocuments = 20;
    // How long copies stay in their day folder at the latest.
    static constexpr std::int64_t keepDays = 30;
    // Dropped from the end of a vendor's name in labels, compared in lower
    // case with commas trimmed.
    static constexpr std::array<std::string_view, 20> legalForms{
        "gmbh", "ag",     "inc", "inc.", "ltd", "ltd.", "llc", "sarl",    "sa",   "sas",
        "ab",   "s.r.o.", "bv",  "nv",   "srl", "spa",  "plc", "limited", "corp", "corp."};

    // Which file of a document is sent.
    struct Copy {
        enum class Kind { original, signedCopy, derived };
        Kind kind = Kind::original;
        // The signature_event row of a signed copy, the derived_file row of a
        // derived one; empty for the original.
        std::string rowID{};

        static Copy original() { return {}; }
        static Copy signedBy(std::string signatureEventID) {
            return {Kind::signedCopy, std::move(signatureEventID)};
        }
        static Copy derivedFrom(std::string derivedFileID) {
            return {Kind::derived, std::move(derivedFileID)};
        }
        bool operator==(const Copy&) const = default;
    };

    struct Item {
        std::string documentID;
        Copy copy = Copy::original();
        bool operator==(const Item&) const = default;
    };

    // A documents e-mail made ready.
    struct Prepared {
        // The copies, in the order of the documents.
        std::vector<std::filesystem::path> files;
        std::string subject;
        // Without repeats.
        std::vector<std::string> recipients;
        std::int64_t bytes = 0;
        bool operator==(const Prepared&) const = default;
    };

    // One hand-off to record.
    struct HandOff {
        std::string summary;
        std::vector<std::string> documentIDs;
        std::optional<std::string> contactID;
        // File names, without folders.
        std::vector<std::string> files;
        std::int64_t bytes = 0;
        std::optional<std::string> templateID;
        std::optional<std::string> bundleID;
        bool operator==(const HandOff&) const = default;
    };

    // The e-mail a document came with.
    struct Sender {
        std::string address;
        Instant at;
        bool operator==(const Sender&) const = default;
    };

    // Why documents could not be made ready.
    class Failure : public Error {
    public:
        enum class Case { missing, noFolder, tooMany };

        // The file of the document with this reference (its ledger number,
        // else its number, else its vendor) cannot be read.
        static Failure missing(std::string reference);
        static Failure noFolder();
        static Failure tooMany();

        Case failureCase() const { return case_; }
        const std::string& reference() const { return reference_; }
        // The sentence shown to the person.
        std::string description() const;

        bool operator==(const Failure& other) const {
            return case_ == other.case_ && reference_ == other.reference_;
        }
        std::string errorDomain() const override { return "Export.Outbox.Failure"; }
        std::int64_t errorNumber() const override { return static_cast<std::int64_t>(case_); }
        std::optional<std::string> errorCaseName() const override;

    private:
        Failure(Case failureCase, std::string reference);
        Case case_;
        std::string reference_;
    };

    // Day folders are named in `timeZone` (an IANA name; empty means this
    // computer's).
    explicit Outbox(Store& store, std::string timeZone = {});

    // Writes the chosen files' plain copies into today's folder and proposes
    // the subject and recipients. Ids without a document are left out.
    // Throws Failure (noFolder and tooMany before anything is written), the
    // file system's and the database's errors; on any failure the copies
    // already written are removed again. Day folders older than `keepDays`
    // are purged first.
    Prepared prepare(const std::vector<Item>& items, Instant now);

    // Removes the copies of a preparation that will not be sent (the draft
    // was closed, or other copies were chosen). A copy that cannot be
    // removed is logged. Never throws.
    void discard(const Prepared& prepared) noexcept;

    // Groups attachment sizes into messages, greedily in order: a group
    // closes before a size that would take it over `limit`; a size over the
    // limit goes alone. Indexes into `sizes`.
    static std::vector<std::vector<std::size_t>> messages(const std::vector<std::int64_t>& sizes,
                                                          std::int64_t limit);

    // The sender's address and the time of the e-mail the document came
    // with; none when it did not come by e-mail.
    std::optional<Sender> sender(const std::string& documentID);

    // One handedOff event per document (one without a document when there
    // is none) for the active business, and the bundle marked as sent by
    // mail when the hand-off carries one. Nothing without an active business.
    void record(const HandOff& handOff, Instant now);
    // The record of a prepared documents e-mail.
    void record(const Prepared& prepared, const std::vector<std::string>& documentIDs,
                const std::optional<std::string>& contactID,
                const std::optional<std::string>& templateID, Instant now);

    // Hands the draft to the mail program and, once it has it, records the
    // hand-off. Throws MailProgram::Failure (nothing recorded) and the
    // database's errors.
    void handOff(const MailDraft& draft, MailProgram& program, const HandOff& handOff, Instant now);

    // Removes the day folders whose day began more than `days` days before
    // `now`; other names are left alone. A folder that cannot be removed is
    // logged and skipped. The number removed; never throws.
    std::int64_t purge(std::int64_t days, Instant now) noexcept;

    // The vendor's name without the legal forms at its end (a name that is
    // only a legal form keeps it).
    static std::string shortVendor(std::string_view name);

private:
    Store& store_;
    std::string timeZone_;
};

} // namespace rz
