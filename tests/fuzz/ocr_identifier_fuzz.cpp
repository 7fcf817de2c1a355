// Any document text goes through the tax-identifier and IBAN finders, and any
// mail domain through the shared-sender check: nothing may crash, and every
// IBAN returned must pass the check and come from the text.
#include "ocr/Identifiers.h"
#include "ocr/Lexicon.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t maxInput = 1 << 14;

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > maxInput) {
        return 0;
    }
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    for (const rz::TaxID& id : rz::Identifiers::taxIDs(text)) {
        check(!id.value.empty() && !id.country.empty());
    }
    for (const std::string& iban : rz::Identifiers::ibans(text)) {
        check(rz::Identifiers::isValidIBAN(iban));
        // Check digits read as letters are given as the digits they stand
        // for, and country letters read as digits, after the label only, as
        // the letters.
        check(text.find(iban.substr(0, 2)) != std::string_view::npos ||
              text.find("IBAN") != std::string_view::npos);
        check(text.find(iban.substr(4, 4)) != std::string_view::npos);
    }
    (void)rz::Identifiers::isValidIBAN(text);
    (void)rz::Identifiers::isValidFrenchVAT(text);
    (void)rz::Lexicon::isSharedSenderDomain(text);
    return 0;
}
