/*
 * Builds the two display texts of a related document from its record and the vendor name the
 * caller passes in; nothing is kept between calls.
 */
#include "Detail/RelatedLineTexts.h"

#include "Detail/DetailFieldsTexts.h"
#include "core/Localized.h"
#include "model/Format.h"

namespace rz::related_line {

std::string description(const DocumentRecord& related, std::string_view vendorName) {
    std::string kind = Format::kind(related.kind);
    // The number joins the kind here so that the one template below serves documents with and
    // without a number.
    if (related.docNumber) {
        kind += " " + *related.docNumber;
    }
    return L("%@ · %@ — %@, %@",
             {Interface::ledgerNumber(related.ledgerNo.value_or("")),
              Format::shortVendor(vendorName), kind, Format::shortDate(related.docDate)},
             "Detail pane, the vendor's last booked document: its ledger number, the vendor, "
             "its kind and number, its date");
}

std::string figures(const DocumentRecord& related) {
    std::string text = related.totalMinor && related.currency
                           ? detail_fields::amountText(related.totalMinor, related.currency)
                           : std::string("—");
    // Added whatever came before, so a record with a treatment but no total reads as the dash, the
    // separator and the treatment.
    if (related.vatTreatment) {
        text += Interface::separator() + Format::treatment(*related.vatTreatment);
    }
    return text;
}

} // namespace rz::related_line
