// What the reviewer types into a date, amount or rate field, and the names
// and extensions that end up in export file names: none of their readers may
// crash, an amount read must write back to the same value, and a file name
// never leaves its folder.
#include "core/Currency.h"
#include "core/MoneyFormat.h"
#include "ledger/BundleNaming.h"
#include "ledger/Edits.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    if (const auto day = rz::Edits::parseDate(text)) {
        if (rz::Edits::parseDate(day->iso()) != day) {
            std::abort();
        }
    }
    for (const auto& code : {"EUR", "JPY", "KWD", "CLF"}) {
        const auto currency = *rz::Currency::fromCode(code);
        try {
            const rz::Money amount = rz::Edits::parseAmount(text, currency);
            const std::string plain = rz::MoneyFormat::digits(amount, "", ".");
            if (rz::Edits::parseAmount(plain, currency) != amount) {
                std::abort();
            }
        } catch (const rz::Edits::Failure&) {
        }
    }

    const std::string slug = rz::BundleNaming::vendorSlug(text);
    if (slug.empty() || slug.size() > 40) {
        std::abort();
    }
    const auto day = *rz::LocalDate::fromIso("2026-10-03");
    const std::string name =
        rz::BundleNaming::originalFileName("2026-10-001", text, day, text, false);
    for (const char c : name) {
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) {
            std::abort();
        }
    }
    return 0;
}
