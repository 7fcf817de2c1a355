#pragma once

// moc reads the declarations below without the engine's headers.
#ifndef Q_MOC_RUN
#include "core/ExchangeRate.h"
#include "core/Instant.h"
#include "core/LocalDate.h"
#include "core/NetworkGate.h"
#include "model/ModelTypes.h"
#include "rates/RateFetcher.h"
#include "records/RateRecord.h"
#endif

#include "model/ModelFacet.h"
#include "model/Observed.h"

#include <QPointer>
#include <QString>
#include <QTimer>
#include <optional>
#include <vector>

namespace rz {

class Store;

// The exchange rates of the model: the six-hourly download of the base
// currency's rates, the rate an approval found missing, the rates the user
// typed, and the nearest known rate the rate sheet offers.
class RatesFacet : public ModelFacet {
    Q_OBJECT

public:
    using OptionalRatePrompt = std::optional<RatePrompt>;

    explicit RatesFacet(AppModel& model);

    // The model's exchange rates, for whoever holds only the model.
    static RatesFacet& of(const AppModel& model);

    RZ_OBSERVED(QString, ratesMessage, setRatesMessage, {})
    // A download of the day's rates is running.
    RZ_OBSERVED(bool, ratesFetching, setRatesFetching, false)
    // The rate sheet.
    RZ_OBSERVED_ALWAYS(OptionalRatePrompt, ratePrompt, setRatePrompt, {})

public:
    // The repeating download; none while no ordinary store is attached.
    QPointer<QTimer> ratesTimer;
    // Refreshes running; `ratesFetching` while there is one.
    int ratesRunning = 0;
    // Stores when rates were last asked for and how that ended.
    void noteRatesAttempt(Store& store, Instant at, const std::optional<QString>& failure);
    // The gate and the banks' addresses the downloads use; tests point them
    // at a server of their own. No gate: the process's shared one.
    NetworkGate* rateGate = nullptr;
    RateFetcher::Addresses rateAddresses;
    // Replaces the repeating download and downloads once at once.
    void scheduleRates();
    // Downloads the base currency's recent rates in the background, unless
    // no business is active or downloads are switched off; the outcome goes
    // to `ratesMessage`, a success reloads.
    void refreshRates();
    // When the last download succeeded ("rates.last_fetch"); none when
    // unknown or unreadable.
    std::optional<Instant> lastRatesFetch() const;
    // The last time rates were asked for, and the download's sentence when
    // it failed ("rates.last_attempt"); none when never or unreadable.
    struct RatesAttempt {
        Instant at;
        std::optional<QString> failure;
    };
    std::optional<RatesAttempt> lastRatesAttempt() const;
    // An approval found no rate for the document's currency on `date`: the
    // day's rate is fetched in the background and the document approved,
    // or, failing that, the rate sheet asks for it.
    void handleMissingRate(const QString& documentID, const QString& currencyCode, LocalDate date);
    // The stored rate of the prompt's pair nearest its day, of any source.
    std::optional<ExchangeRate> nearestRate(const RatePrompt& prompt) const;
    // Saves the typed rate in the rate book, or on the prompt's document
    // alone; then closes the prompt, reloads and approves when asked to.
    // Returns the sentence to show, none on success.
    std::optional<QString> saveRate(const RatePrompt& prompt, const QString& value,
                                    bool onlyThisDocument);
    // The rates the user typed, newest day first.
    std::vector<RateRecord> typedRates() const;
    // Deletes one typed rate (downloaded rows of the same day stay), then reloads.
    void deleteTypedRate(const RateRecord& rate);
};

} // namespace rz
