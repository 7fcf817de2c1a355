#pragma once

#include "core/Decimal.h"
#include "core/Instant.h"
#include "core/LocalDate.h"
#include "extract/EInvoice.h"
#include "extract/Extraction.h"
#include "records/Connection.h"
#include "records/ReviewReason.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

// The small fixed pieces the intake leans on: why a file could not be read,
// what type a stored original is, what the extractor is told about the
// business, and how review reasons are written down.
namespace PipelineReasons {

// The review reason of a flag the text stage raised ("NO_TEXT",
// "PDF_ENCRYPTED", "NEEDS_PDF" …); an unknown flag becomes a reason whose
// code and text are the flag. The texts are stored as written (English).
ReviewReason flagReason(std::string_view flag, std::string_view fileName);

// The reason of a payout that holds a refund, with the refund's amount as
// text ("€12.50").
ReviewReason negativeLine(std::string_view amount);

// The reason of a vendor's first document, on the vendor field. A name
// ending in a point ends the sentence ("First document from Enexis B.V.").
ReviewReason newVendor(const std::string& vendorName);

// The lower-cased text after the last dot of the name's last path
// component; empty when there is no dot.
std::string pathExtension(std::string_view fileName);

// Whether a file that cannot be opened as a PDF holds nothing that could be
// a page: no page object and no compressed objects that might hide one.
bool holdsNoPage(std::span<const std::uint8_t> data);

// The MIME type recorded for a stored original, by its name's extension;
// "application/octet-stream" for anything not in the table.
std::string mime(std::string_view fileName);

// The MIME type the bytes themselves show ("application/pdf", "image/png"
// …), read by the system's file-type library; "application/octet-stream"
// when it cannot tell. Safe from any thread.
std::string contentMime(std::span<const std::uint8_t> data);

// The business's known vendors with their aliases and mail domains, for the
// extractor. Throws the database's errors; a vendor's unreadable domain list
// reads as empty.
std::vector<VendorInfo> vendorInfos(std::string_view entityId, Connection& connection);

// The VAT rates in percent of a business's VAT scheme (its member "rates"),
// exact and in order; empty for no scheme or any scheme that is not an
// object with an array of numbers there. Never fails.
std::vector<Decimal> rates(const std::optional<std::string>& vatScheme);

// The day of the instant in this computer's calendar and time zone.
LocalDate localToday(Instant instant);

// How a document classified by its structured e-invoice is explained:
// "e-invoice data (CII · <profile>)".
std::string eInvoiceExplanation(const EInvoice& invoice);

// Review reasons as stored in review_reasons_json: a compact JSON array with
// sorted keys and slashes left unescaped.
std::string json(const std::vector<ReviewReason>& reasons);

// Once the line items add up to the net amount: every current "net" field of
// the document is made at least 0.97 sure. Runs inside the caller's write
// transaction; throws the database's errors.
void confirmNet(std::string_view documentId, Connection& connection);

} // namespace PipelineReasons

} // namespace rz
