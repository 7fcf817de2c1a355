// Payout exports and statement texts come from outside: the CSV reader and the
// statement reader must take any bytes without crashing, and what they give
// must hold together: no negative fees or refunds, a refund line booked as a
// fee, sums that either fit or are absent.
#include "income/Income.h"
#include "income/PayoutCSV.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    if (const auto csv = rz::PayoutCSV::parse(text)) {
        if (csv->lines.empty() || csv->providerName.empty()) {
            std::abort();
        }
        for (const auto& line : csv->lines) {
            if (line.fees < 0 || line.refund < 0) {
                std::abort();
            }
            if (line.refund > 0 && (line.gross != 0 || line.net != -line.fees)) {
                std::abort();
            }
        }
        if (const auto currency = csv->currency()) {
            const auto fees = csv->fees(*currency);
            const auto refunds = csv->refunds(*currency);
            if ((fees && *fees < 0) || (refunds && *refunds < 0)) {
                std::abort();
            }
        } else if (csv->mixesCurrencies()) {
            std::abort();
        }
        const auto first = csv->firstDate();
        const auto last = csv->lastDate();
        if (first.has_value() != last.has_value() || (first && *last < *first)) {
            std::abort();
        }
    }

    const auto amounts = rz::Income::parsePayout(text, std::nullopt);
    if (amounts.refunds < 0 || (amounts.gross && *amounts.gross < 0) ||
        (amounts.fees && *amounts.fees < 0) || (amounts.net && *amounts.net < 0)) {
        std::abort();
    }
    rz::Income::lastAmount(text.substr(0, 256), size % 5);
    return 0;
}
