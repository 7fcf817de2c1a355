#pragma once

#include "core/Instant.h"
#include "sign/DER.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace rz::PAdES {

// What verification says about one signature of a PDF. It states the facts
// of the certificate and whether the signature is consistent with the file;
// it does not judge trust (no chain, no revocation).
struct Report {
    // The signer certificate's subject common name; "Unknown" without one.
    std::string signer;
    std::optional<std::string> organisation;
    // The issuer's common name; "—" without a certificate.
    std::string issuer;
    std::optional<Instant> validTo;
    std::optional<std::string> fingerprint;
    bool selfSigned = false;
    // The /M of the signature dictionary, its time-zone part not applied.
    std::optional<Instant> signedAt;
    std::optional<Instant> timestamp;
    std::optional<std::string> timestampBy;
    // "B-T" with a timestamp token, "B-B" without, "—" when unreadable.
    std::string level;
    std::optional<std::int64_t> docMDP;
    // Nothing but white space follows the second signed range.
    bool coversWholeDocument = false;
    // Something follows, and it only adds signatures.
    bool onlySignedAfter = false;
    bool intact = false;
    std::optional<std::string> problem;

    bool operator==(const Report&) const = default;

    // The report's one-line verdict, in the interface language.
    std::string integrityLine() const;
};

// One report per usable "/ByteRange [" entry, in file order. Never fails.
std::vector<Report> verify(DER::ByteView bytes);
// The report of the signature whose byte range is `ranges` and whose
// "/ByteRange [" keyword stands at `at`.
Report report(DER::ByteView bytes, const std::array<std::int64_t, 4>& ranges, std::size_t at);
// Whether everything after the signed bytes (which end at `after`) only adds
// signatures: new objects, signature widgets added to pages, the form's
// fields and flags, and later trailers that keep the signed catalog and
// pages.
bool onlyAddsSignatures(DER::ByteView bytes, std::size_t after);
// The dictionary text without the entries that signing changes, its white
// space collapsed.
std::string normalised(std::string_view dictionary);
// The object numbers of the dictionary's inline /Annots arrays.
std::set<std::int64_t> annotations(std::string_view dictionary);

} // namespace rz::PAdES
