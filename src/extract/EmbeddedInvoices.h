#pragma once

#include "extract/EmbeddedFileTree.h"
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

// Attachment content decoded beyond this many bytes is refused while it is
// being decoded, before it is inflated in full. The walk of the tree has its
// own bounds (EmbeddedFileTree).
constexpr std::size_t maximumXMLBytes = EmbeddedFileTree::maximumContentBytes;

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
