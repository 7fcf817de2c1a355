#pragma once

#include "core/RawValue.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace rz {

struct TextDocument;

// What a document is once its text has been read, how sure that is, and
// whether the intake keeps it.
struct Classification {
    enum class Decision {
        // Probability 0.8 or more: recorded with its kind.
        kept,
        // From 0.4 up to 0.8, and quotes or pages with amounts but no words:
        // recorded as "unknown" for the person to confirm.
        keptUnsure,
        // From 0.15 up to 0.4: recorded as "unknown".
        unsure,
        // Below 0.15, or no page: not a document, unless triage forced it in
        // or the file is password-protected.
        ignored,
    };

    // "invoice", "receipt", "credit_note", "statement", "payout", "contract",
    // or "unknown" whenever the decision is not `kept`.
    std::string kind;
    // The winning kind's probability, 0 to 1.
    double confidence = 0;
    Decision decision = Decision::ignored;
    // One sentence for the person saying why. Stored in English in the
    // document's event; translated when shown.
    std::string explanation;

    Classification() = default;
    Classification(std::string kindText, double probability, Decision verdict, std::string why)
        : kind(std::move(kindText)), confidence(probability), decision(verdict),
          explanation(std::move(why)) {}

    bool operator==(const Classification&) const = default;
};

std::string_view toRaw(Classification::Decision decision);
template <>
std::optional<Classification::Decision> fromRaw<Classification::Decision>(std::string_view raw);
template <>
std::span<const Classification::Decision> allCases<Classification::Decision>();

// The classifier of read documents: the first page's kind words (more in its
// top third and in a short title line), its amounts, dates, tax identifiers,
// IBANs and total line, and the page count, scored per kind and turned into a
// probability. Stateless; any thread.
namespace StageB {

// The classification of a read document. `pageCount` is the number of pages
// of the file (only a contract's score reads it). Never fails: an empty
// document is `ignored` with kind "unknown" and confidence 0.
Classification classify(const TextDocument& document, std::int64_t pageCount);

} // namespace StageB
} // namespace rz
