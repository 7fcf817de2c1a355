/*
 * Sums documents into one line of totals in a single currency. empty() fixes that currency, and
 * add() then takes in one document at a time, putting its VAT into exactly one of three sums.
 */
#include "income/AmountLine.h"

#include "records/VATTreatment.h"

namespace rz {

AmountLine AmountLine::empty(Currency currency) {
    // The values follow the order of the fields, with vatUndecided last.
    return AmountLine{0,
                      0,
                      Money::zero(currency),
                      Money::zero(currency),
                      Money::zero(currency),
                      Money::zero(currency),
                      Money::zero(currency)};
}

void AmountLine::add(const DocumentRecord& document) {
    documents += 1;
    if (!document.totalBaseMinor || !document.baseCurrency ||
        document.baseCurrency->code() != total.currency.code()) {
        return;
    }
    documentsWithAmounts += 1;
    const Currency currency = total.currency;
    const Money netAmount{document.netBaseMinor.value_or(*document.totalBaseMinor), currency};
    const Money vatAmount{document.vatBaseMinor.value_or(0), currency};
    const Money totalAmount{*document.totalBaseMinor, currency};
    // Subtracting instead of multiplying by -1: the negation of the smallest
    // 64-bit amount would wrap, a checked subtraction refuses it.
    const bool credit = document.kind == DocumentRecord::Kind::creditNote;
    // On an empty line, a credit note with net 1000, VAT 200 and total 1200 leaves -1000, -200 and
    // -1200.
    const auto apply = [credit](Money& line, const Money& amount) {
        line = credit ? line.subtracting(amount) : line.adding(amount);
    };
    apply(net, netAmount);
    if (document.vatTreatment == VATTreatment::notRecoverable) {
        apply(vatNotRecoverable, vatAmount);
    } else if (!document.vatTreatment || document.vatTreatment == VATTreatment::unknown) {
        apply(vatUndecided, vatAmount);
    } else {
        // Every other decided treatment lands here, including one added to the enumeration later.
        apply(vatRecoverable, vatAmount);
    }
    apply(total, totalAmount);
}

} // namespace rz
