// Downloaded rate files are outside data: the euro feed and the dirham page
// readers must take any bytes without crashing, and whatever they give must be
// a usable rate: greater than zero, of the right pair and inside the window.
#include "rates/RateFetcher.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using rz::RateFetcher::parseECB;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const rz::LocalDate first = *rz::LocalDate::fromIso("2024-03-01");
    const rz::LocalDate last = *rz::LocalDate::fromIso("2024-03-08");

    const auto all = parseECB(text, std::nullopt, std::nullopt);
    const auto window = parseECB(text, first, last);
    if (window.size() > all.size()) {
        std::abort();
    }
    for (const auto& rate : window) {
        if (rate.date < first || rate.date > last || rate.from != rz::Currency::eur() ||
            rate.value.isNegative() || rate.value.isZero()) {
            std::abort();
        }
    }
    for (const rz::Currency& base : {rz::Currency::eur(), rz::Currency::usd()}) {
        for (const auto& rate : rz::RateFetcher::toBase(all, base)) {
            if (rate.to != base || rate.from == base || rate.value.isNegative() ||
                rate.value.isZero()) {
                std::abort();
            }
        }
    }
    for (const auto& rate : rz::RateFetcher::parseBAM(text)) {
        if (rate.to != rz::Currency::mad() || rate.value.isNegative() || rate.value.isZero()) {
            std::abort();
        }
    }
    rz::RateFetcher::bamCurrency(text.substr(0, 64));
    return 0;
}
