// E-invoice XML arrives as mail attachments and inside PDFs: the reader may
// refuse anything, but never crash, and what it gives must keep the
// e-invoice's promises (kinds, credit-note magnitudes, rates, periods, no
// empty texts).
#include "extract/EInvoiceXML.h"

#include <cstdint>
#include <cstdlib>
#include <span>

namespace {

// Calls abort instead of using assert, so the check also holds in builds with NDEBUG, and the
// fuzzer records the input as a crash.
void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// A text may be absent, but one that is present must not be empty.
void checkText(const std::optional<std::string>& text) {
    require(!text || !text->empty());
}

// The rate must lie from 0 to 100, both included, and be spelled just as Decimal writes it back; a
// text that parses but comes back different aborts.
void checkRate(const std::string& rate) {
    auto value = rz::Decimal::fromText(rate);
    require(value && !value->isNegative() && *value <= rz::Decimal(100) && value->text() == rate);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes(data, size);
    auto invoice = rz::EInvoiceXML::parse(bytes);
    if (!invoice) {
        return 0;
    }
    require(invoice->kind == "invoice" || invoice->kind == "credit_note");
    for (const auto* text : {&invoice->profile, &invoice->typeCode, &invoice->number,
                             &invoice->currency, &invoice->sellerName, &invoice->sellerVATNumber,
                             &invoice->buyerName, &invoice->buyerVATNumber,
                             &invoice->paymentTerms, &invoice->iban}) {
        checkText(*text);
    }
    // Each rate is compared with those before it, the third with the first and second, so every
    // pair is met once.
    for (std::size_t i = 0; i < invoice->rates.size(); ++i) {
        checkRate(invoice->rates[i]);
        for (std::size_t j = 0; j < i; ++j) {
            require(invoice->rates[i] != invoice->rates[j]);
        }
    }
    // A period with one open end is allowed, and so is one that starts and ends on the same day.
    if (invoice->periodFrom && invoice->periodTo) {
        require(*invoice->periodFrom <= *invoice->periodTo);
    }
    // A total of -5 is allowed on an invoice but aborts on a credit note, whose amounts are
    // magnitudes. The conversion to minor units is run only to see that it copes with the amount.
    for (const auto* amount : {&invoice->net, &invoice->vat, &invoice->total,
                               &invoice->amountDue}) {
        if (*amount) {
            require(invoice->kind == "invoice" || !(*amount)->isNegative());
            (void)rz::EInvoice::minor(**amount, rz::Currency::eur());
        }
    }
    for (const auto& line : invoice->lines) {
        require(!line.description.empty());
        checkText(line.quantity);
        if (line.rate) {
            checkRate(*line.rate);
        }
    }
    (void)invoice->syntaxLabel();
    return 0;
}
