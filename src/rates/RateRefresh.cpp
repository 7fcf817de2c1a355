/*
 * Fetches exchange rates and puts them in the store, from the bank's page when the base is the
 * dirham and from the ECB feeds otherwise. refresh fetches the recent rates unconditionally, while
 * ensure first looks in the store and fetches only when the wanted rate is absent. Both write
 * through storeRates, and ensure then repeats its lookup, so the write has to come before it.
 */
#include "core/NetworkDestination.h"
#include "income/RateBook.h"
#include "rates/RateFetcher.h"
#include "store/Store.h"

namespace rz {
namespace {

std::optional<ExchangeRate> storedRate(Store& store, const Currency& currency, const Currency& base,
                                       LocalDate day) {
    const auto preferring = RateBook::preferredSources(base);
    return store.writer().read([&](Connection& connection) {
        return RateBook::rate(currency, base, day, preferring, connection);
    });
}

// An empty list returns early, so no write is started for nothing.
void storeRates(Store& store, const std::vector<ExchangeRate>& rates, Instant now) {
    if (rates.empty()) {
        return;
    }
    store.writer().write([&](Connection& connection) { RateBook::insert(rates, now, connection); });
}

} // namespace

std::int64_t RateFetcher::refresh(Store& store, const Currency& base, LocalDate today, Instant now,
                                  NetworkGate& gate, const Addresses& at) {
    std::vector<ExchangeRate> rates;
    if (base == Currency::mad()) {
        rates = bamLatest(gate, now, at);
    } else {
        // Today's rates always come from the recent feed.
        const std::string text = get(at.ecbRecent, gate, now, feedBodyLimit);
        // The window's start is held at the earliest day number LocalDate allows, so subtracting
        // windowDays cannot go below it.
        const LocalDate first = LocalDate::fromDayNumber(
            std::max(LocalDate::firstDayNumber, today.dayNumber() - windowDays));
        const auto published = parseECB(text, first, today);
        // Thrown before anything is stored, so rates already in the store stay as they are.
        if (published.empty()) {
            throw Failure::unreadable(
                NetworkDestination::fromUrl(NetworkPurpose::exchangeRates, at.ecbRecent).host);
        }
        rates = toBase(published, base);
    }
    storeRates(store, rates, now);
    // Counts the rates fetched, whether or not the store already had them.
    return static_cast<std::int64_t>(rates.size());
}

// Gives the source only when the rate was absent before and is found after the fetch. An empty
// result therefore means either that the rate was already stored or that it still cannot be found.
std::optional<ExchangeRate::Source> RateFetcher::ensure(Store& store, const Currency& currency,
                                                        const Currency& base, LocalDate day,
                                                        LocalDate today, Instant now,
                                                        NetworkGate& gate, const Addresses& at) {
    if (storedRate(store, currency, base, day)) {
        return std::nullopt;
    }
    std::vector<ExchangeRate> rates;
    if (base == Currency::mad()) {
        // The page shows only the latest days: an older day is not on it.
        if (today.dayNumber() - day.dayNumber() <= bamDaysBack) {
            rates = bamLatest(gate, now, at);
        }
    } else {
        rates = ecb(day, base, today, gate, now, at);
    }
    storeRates(store, rates, now);
    const auto found = storedRate(store, currency, base, day);
    return found ? std::optional(found->source) : std::nullopt;
}

} // namespace rz
