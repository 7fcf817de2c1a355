#pragma once

#include "records/SignatureEventRecord.h"

#include <optional>
#include <string>
#include <string_view>

// What the detail pane's signed-copies section shows of one signed copy and
// which of its actions it offers. Texts are in the interface language.
namespace rz::signed_copies {

// "Signed copies · 2".
std::string heading(long long count);

// The signed file's own name: the last part of its store path.
std::string fileName(std::string_view signedPath);

// "signature p. 2 · certificate", "visible": the page when known, then
// whether a certificate signed it.
std::string details(const SignatureEventRecord& copy);

// A certificate signature (a certificate or a signature level): the copy can
// be verified and signed again.
bool isCertificate(const SignatureEventRecord& copy);

// A certification that permits no further change: another signature would
// break it.
bool isLocked(const SignatureEventRecord& copy);

// The help tip of "Sign again…".
std::string signAgainTip(const SignatureEventRecord& copy);

// The name a saved copy is offered under: the vendor's short name, its
// number when it has one, then "signed.pdf" ("Acme INV-12 signed.pdf"); a
// slash in them becomes "-", so that the name stays one file name.
std::string suggestedName(std::string_view vendor, const std::optional<std::string>& docNumber);

} // namespace rz::signed_copies
