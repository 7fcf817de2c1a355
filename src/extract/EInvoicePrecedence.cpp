#include "extract/EInvoicePrecedence.h"

namespace rz::Extractor {

void applyEInvoice(const EInvoice&, Extraction&, const std::vector<ExLine>&,
                   const std::vector<AmountToken>&, const std::vector<DateToken>&, bool,
                   const ExtractionContext&) {}

} // namespace rz::Extractor
