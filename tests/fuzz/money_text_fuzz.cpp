// Amount, decimal, day and currency texts arrive from documents, files and
// users: none of their readers may crash, and what they accept must write
// back to the same value.
#include "core/Currency.h"
#include "core/Decimal.h"
#include "core/LocalDate.h"
#include "core/Money.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);

    if (auto decimal = rz::Decimal::fromText(text)) {
        if (rz::Decimal::fromText(decimal->text()) != decimal) {
            std::abort();
        }
    }
    if (auto date = rz::LocalDate::fromIso(text)) {
        if (rz::LocalDate::fromIso(date->iso()) != date) {
            std::abort();
        }
    }
    (void)rz::Currency::fromCode(text);

    for (const auto& currency : {rz::Currency::eur(), rz::Currency::fromCode("JPY").value(),
                                 rz::Currency::fromCode("CLF").value()}) {
        try {
            rz::Money money = rz::Money::parse(text, currency);
            if (rz::Money::parse(money.plainString(), currency) != money) {
                std::abort();
            }
        } catch (const rz::MoneyError&) {
        }
    }
    return 0;
}
