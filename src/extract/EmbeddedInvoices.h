#pragma once

#include "extract/EmbeddedInvoice.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>

// Finding the XML invoice that a hybrid PDF (Factur-X, ZUGFeRD, XRechnung)
// carries among its document-level attachments. Nothing here reads the
// invoice's content beyond a well-formedness check and the profile guess.
namespace rz::EmbeddedInvoices {

// Name-tree nodes deeper than this are not read (depths 0 to 15).
constexpr int maximumDepth = 15;
// At most this many name-tree nodes are read in one PDF; a node reached twice
// (shared kids, cycles) is read once.
constexpr std::size_t maximumNodes = 10'000;
// Attachment content decoded beyond this many bytes is refused while it is
// being decoded, before it is inflated in full.
constexpr std::size_t maximumXMLBytes = 20'000'000;

// The accepted attachment names, lower-case.
const std::set<std::string, std::less<>>& names();

// The first attachment in the embedded-files name tree whose file name or key
// is an accepted name and whose content is well-formed XML; absent for bytes
// that are not a readable PDF and for a PDF without such an attachment.
std::optional<EmbeddedInvoice> find(std::span<const std::uint8_t> pdf);

// The profile label guessed from the identifier after the guideline element
// of a CII document; absent for bytes that are not UTF-8 and without it.
std::optional<std::string> profile(std::span<const std::uint8_t> xml);

} // namespace rz::EmbeddedInvoices
