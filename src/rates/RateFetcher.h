#pragma once

#include "core/Currency.h"
#include "core/Decimal.h"
#include "core/Error.h"
#include "core/ExchangeRate.h"
#include "core/Instant.h"
#include "core/LocalDate.h"
#include "core/NetworkGate.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rz {

class Store;

// Published reference rates: the European Central Bank's euro feeds and
// Bank Al-Maghrib's page of dirham rates, read, brought into the business
// currency and stored in the rate book. Every download goes through the
// network gate for the exchange-rates purpose.
namespace RateFetcher {

// The recent euro feed (the last 90 days) and the whole history.
inline constexpr std::string_view ecbRecent =
    "https://www.ecb.europa.eu/stats/eurofxref/eurofxref-hist-90d.xml";
inline constexpr std::string_view ecbHistory =
    "https://www.ecb.europa.eu/stats/eurofxref/eurofxref-hist.xml";
// The page of the dirham's reference rates of the last days.
inline constexpr std::string_view bam = "https://www.bkam.ma/Marches/Principaux-indicateurs/"
                                        "Marche-des-changes/Cours-de-change/Cours-de-reference";

// Where the downloads go: the banks' own addresses unless a test points them
// at a server of its own.
struct Addresses {
    std::string ecbRecent{RateFetcher::ecbRecent};
    std::string ecbHistory{RateFetcher::ecbHistory};
    std::string bam{RateFetcher::bam};
};

inline constexpr std::chrono::seconds requestTimeout{20};
// The history feed grows by one day block a working day (about 7 MB in
// 2024); the page of dirham rates is a few hundred kB. A larger body is
// refused as a whole, never read in part.
inline constexpr std::size_t feedBodyLimit = 48 * 1024 * 1024;
inline constexpr std::size_t pageBodyLimit = 4 * 1024 * 1024;
// A wanted day further back than this takes the history feed.
inline constexpr std::int64_t recentFeedDays = 84;
// Days read before the wanted day: a rate serves up to seven days later.
inline constexpr std::int64_t windowDays = 7;
// The dirham page shows only the latest days.
inline constexpr std::int64_t bamDaysBack = 3;

// Why published rates could not be had. Both cases carry the host of the
// address that was asked.
class Failure : public Error {
public:
    enum class Case {
        unreachable, // the download failed, or the answer's status was not 200
        unreadable,  // the download gave no rate
    };

    static Failure unreachable(std::string host);
    static Failure unreadable(std::string host);

    Case errorCase() const { return case_; }
    const std::string& host() const { return host_; }

    // The sentence shown to the user, in the interface language.
    std::string description() const;

    bool operator==(const Failure& other) const {
        return case_ == other.case_ && host_ == other.host_;
    }
    std::string errorDomain() const override { return "Income.RateFetcher.Failure"; }
    std::int64_t errorNumber() const override { return static_cast<std::int64_t>(case_) + 1; }
    std::optional<std::string> errorCaseName() const override;

private:
    Failure(Case errorCase, std::string host);

    Case case_;
    std::string host_;
};

// Reading the euro feed --------------------------------------------------

// Every rate of the feed's day blocks from `first` to `last` (both included,
// absent limits do not restrict), as euro to currency, source ecb, in the
// text's order. Whatever does not read is skipped; never fails.
std::vector<ExchangeRate> parseECB(std::string_view text, std::optional<LocalDate> first,
                                   std::optional<LocalDate> last);

// Euro rates brought into `base`: for the euro, each currency to the euro;
// for another currency, the euro's own rate and a cross rate of every other
// currency of the same day. Days that do not list `base` give nothing.
std::vector<ExchangeRate> toBase(const std::vector<ExchangeRate>& rates, const Currency& base);

// Rounded to 12 significant digits, halves away from zero; whole numbers of
// more digits keep them all.
Decimal round12(const Decimal& value);

// `dividend` / `divisor` to 38 significant digits, half-even; absent for a
// zero divisor or a result beyond Decimal's range.
std::optional<Decimal> quotient(const Decimal& dividend, const Decimal& divisor);

// Reading the dirham page -------------------------------------------------

// The rates of the page's table into the dirham, rows in page order, days in
// column order within a row. Never fails.
std::vector<ExchangeRate> parseBAM(std::string_view page);

// A label "units name" ("100 YENS JAPONAIS") as units and ISO code, by the
// French names the bank uses; absent when it does not read.
std::optional<std::pair<std::int64_t, std::string>> bamCurrency(std::string_view label);

// Downloads ---------------------------------------------------------------

// The body of `address` as UTF-8 text (ill-formed bytes replaced), fetched
// through `gate` with a 20-second time-out. A refusal of the address itself
// throws the gate's NetworkRefused; anything else that goes wrong (transport,
// TLS, a refused redirect, a status other than 200, a body over `bodyLimit`)
// throws Failure::unreachable with the address's host.
std::string get(std::string_view address, NetworkGate& gate, Instant now,
                std::size_t bodyLimit = feedBodyLimit);

// The euro feed for the wanted day and the seven before it, into `base`:
// the history feed when `day` lies more than 84 days before `today`.
// Throws as `get`, and Failure::unreadable when the window holds no rate.
std::vector<ExchangeRate> ecb(LocalDate day, const Currency& base, LocalDate today,
                              NetworkGate& gate, Instant now, const Addresses& at = {});

// The latest dirham rates of the bank's page. Throws as `get`, and
// Failure::unreadable when the page holds no rate.
std::vector<ExchangeRate> bamLatest(NetworkGate& gate, Instant now, const Addresses& at = {});

// Into the rate book ------------------------------------------------------

// Fetches the latest published rates into `base` (the dirham page for MAD,
// else the recent euro feed for the week up to `today`) and stores them in
// one write, `fetched_at` = `now`. Gives the number stored: 0, and no
// failure, when the feed does not list `base`. Throws as `get`, and
// Failure::unreadable when the download holds no rate; nothing is stored then.
std::int64_t refresh(Store& store, const Currency& base, LocalDate today, Instant now,
                     NetworkGate& gate, const Addresses& at = {});

// Fetches the rates for one day that has none from `currency` into `base`,
// when one can be had: nothing is downloaded when the rate book already
// answers, nor for a dirham day more than 3 days before `today`. Gives the
// source of the rate the rate book answers with afterwards, if any. Throws
// as `ecb` and `bamLatest`; nothing is stored then.
std::optional<ExchangeRate::Source> ensure(Store& store, const Currency& currency,
                                           const Currency& base, LocalDate day, LocalDate today,
                                           Instant now, NetworkGate& gate,
                                           const Addresses& at = {});

} // namespace RateFetcher
} // namespace rz
