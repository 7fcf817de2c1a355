#pragma once

#include "core/RawValue.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

// The cheap first look at an arriving file, before any of its bytes are read
// as text: from its name, size and, for mail, the sender and subject, triage
// tells whether the file is certainly not a document, is wanted whatever it
// looks like, or is worth reading. Stateless; any thread.
namespace StageA {

// The file type by the name's extension. The file intakes route archives and
// message files by it alone.
enum class FileType { pdf, image, office, email, zip, xml, other };

// What triage is told about one file. Every field can be set after
// construction.
struct Input {
    // The name as it arrived, extension included.
    std::string fileName;
    std::int64_t bytes = 0;
    std::optional<std::string> senderAddress;
    std::optional<std::string> subject;
    // The file is an attachment of an e-mail message.
    bool isEmailAttachment = false;
    // The source wants every PDF, whatever its name.
    bool pickAllPDFs = false;
    // Sender patterns: an address in which "*" stands for any run of
    // characters (also none), compared without regard to letter case.
    // Files from an allowed sender are always read, from a denied one never;
    // denial wins.
    std::vector<std::string> allowSenders;
    std::vector<std::string> denySenders;

    Input() = default;
    Input(std::string name, std::int64_t size, std::optional<std::string> sender = std::nullopt,
          std::optional<std::string> mailSubject = std::nullopt, bool attachment = false,
          bool allPDFs = false, std::vector<std::string> allowed = {},
          std::vector<std::string> denied = {})
        : fileName(std::move(name)), bytes(size), senderAddress(std::move(sender)),
          subject(std::move(mailSubject)), isEmailAttachment(attachment), pickAllPDFs(allPDFs),
          allowSenders(std::move(allowed)), denySenders(std::move(denied)) {}
};

// The verdict of triage. Two decisions are equal when they have the same case
// and equal payloads.
class Decision {
public:
    enum class Case { ignore, candidate, forceKeep };

    // Not a document: don't read it. `reason` is an upper-case code, possibly
    // with a detail after a colon ("MIME_IGNORED:txt").
    static Decision ignore(std::string reason) {
        return Decision(Case::ignore, std::move(reason), 0);
    }
    // Worth reading: 0.5 for XML files, otherwise from 0.15 to 1.
    static Decision candidate(double score) { return Decision(Case::candidate, {}, score); }
    // Read it, and keep it even when the classification after reading says
    // it is no document.
    static Decision forceKeep() { return Decision(Case::forceKeep, {}, 0); }

    Case which() const { return case_; }
    // The code of an ignore; empty for the other cases.
    const std::string& reason() const { return reason_; }
    // The score of a candidate; 0 for the other cases.
    double score() const { return score_; }

    bool operator==(const Decision&) const = default;

private:
    Decision(Case which, std::string reason, double score)
        : case_(which), reason_(std::move(reason)), score_(score) {}

    Case case_;
    std::string reason_;
    double score_;
};

// Patterns, ICU regular expressions searched case-insensitively anywhere in
// the text. Names that look like documents, and names that don't; the name is
// searched without its extension, case and diacritics folded.
inline constexpr std::string_view positiveName =
    "invoice|facture|factura|rechnung|fattura|fatura|receipt|re[çc]u|recu|quittung|ricevuta|"
    "statement|relev[eé]|extrait|kontoauszug|payout|credit.?note|avoir|gutschrift|contract|"
    "contrat|vertrag|\\binv[-_ ]?\\d|\\bf[-_ ]?\\d{4,}|^\\d{4}-\\d{2}-\\d{2}|فاتورة|إيصال|كشف "
    "حساب|عقد";
inline constexpr std::string_view negativeName =
    "brochure|catalog|catalogue|whitepaper|slides|presentation|\\bcv\\b|resume|newsletter|"
    "\\bmenu\\b|ticket.?\\d{10,}|boarding|itinerary";
// Subjects of mails that carry documents, and of mails that advertise.
inline constexpr std::string_view positiveSubject =
    "invoice|receipt|your order|payment received|payout|statement|facture|re[çc]u|votre "
    "commande|paiement|relev[eé]|rechnung|zahlung|fattura|factura";
inline constexpr std::string_view negativeSubject =
    "unsubscribe|webinar|newsletter|digest|% off|sale ends";
// Senders that send bills, searched in the lower-cased address: a billing
// local part, the domain of a well-known billing sender (the address ends
// with it), or the name of a company that bills from many national domains.
inline constexpr std::string_view billingSenders =
    "^(?:billing|invoices?|receipts?|factur\\w*|comptabilite)@|stripe\\.com$|email\\.apple\\.com$|"
    "aws\\.amazon\\.com$|paddle\\.com$|google\\.com$|amazon\\.|ovh\\.|hetzner\\.";

// The type of the text after the last dot of the name's last path component,
// lower-cased; `other` for any other extension and for a name without one.
FileType fileType(std::string_view fileName);

// The verdict for one file. Never fails, touches no file and no network.
Decision triage(const Input& input);

} // namespace StageA

std::string_view toRaw(StageA::FileType type);
template <>
std::optional<StageA::FileType> fromRaw<StageA::FileType>(std::string_view raw);
template <>
std::span<const StageA::FileType> allCases<StageA::FileType>();

} // namespace rz
