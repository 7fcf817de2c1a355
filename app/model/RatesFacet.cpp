#include "model/RatesFacet.h"

#include "Review/ReviewFacet.h"
#include "core/Localized.h"
#include "income/RateBook.h"
#include "model/AppModel.h"
#include "model/ErrorText.h"
#include "model/NetworkPool.h"
#include "model/RateText.h"
#include "model/Timers.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QThreadPool>
#include <algorithm>
#include <chrono>
#include <exception>
#include <nlohmann/json.hpp>
#include <variant>

namespace rz {

namespace {

constexpr std::string_view lastFetchKey = "rates.last_fetch";
// {"at": "2026-12-17T20:33:20Z", "failure": "…"}: the last time rates were
// asked for, with the download's sentence when it failed.
constexpr std::string_view lastAttemptKey = "rates.last_attempt";
constexpr std::chrono::seconds ratesEvery{6 * 60 * 60};

// One of the rates' own settings of the open store; none without a store,
// when it was never written or when it cannot be read.
std::optional<std::string> storedRatesSetting(const AppModel::StorePtr& store,
                                              std::string_view key) {
    if (!store)
        return std::nullopt;
    try {
        return store->writer().read(
            [key](Connection& db) { return Store::setting(key, std::nullopt, db); });
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// What a failed download says to the user: the feed's or the gate's own
// sentence, else the error's plain text.
QString rateDownloadText(const std::exception& error) {
    if (const auto* failure = dynamic_cast<const RateFetcher::Failure*>(&error))
        return QString::fromStdString(failure->description());
    if (auto own = ownErrorText(error))
        return *own;
    return QString::fromUtf8(error.what());
}

// The sentence of a failed save: the error's description, else its text.
QString rateSaveText(const std::exception& error) {
    if (auto own = ownErrorText(error))
        return *own;
    return QString::fromUtf8(error.what());
}

// The result of a background download, carried back to the main thread.
template <class Value>
using DownloadOutcome = std::variant<Value, QString>;

template <class Value, class Work>
DownloadOutcome<Value> runDownload(Work&& work) {
    try {
        return work();
    } catch (const std::exception& error) {
        return rateDownloadText(error);
    }
}

// "2026-12-17T20:33:20Z": UTC, whole seconds.
QString isoInstantText(Instant when) {
    const auto seconds = std::chrono::floor<std::chrono::seconds>(when).time_since_epoch().count();
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toString(Qt::ISODate);
}

} // namespace

RatesFacet::RatesFacet(AppModel& model) : ModelFacet(model) {}

RatesFacet& RatesFacet::of(const AppModel& model) {
    return model.rates();
}

void RatesFacet::scheduleRates() {
    retireTimer(ratesTimer);
    ratesTimer = new QTimer(this);
    ratesTimer->setInterval(std::chrono::duration_cast<std::chrono::milliseconds>(ratesEvery));
    // The timer belongs to the facet, and so to the model: a tick never
    // outlives it.
    connect(ratesTimer, &QTimer::timeout, this, &RatesFacet::refreshRates);
    ratesTimer->start();
    refreshRates();
}

void RatesFacet::noteRatesAttempt(Store& store, Instant at, const std::optional<QString>& failure) {
    nlohmann::json attempt{{"at", isoInstantText(at).toStdString()}};
    if (failure)
        attempt["failure"] = failure->toStdString();
    try {
        store.writer().write([&](Connection& db) {
            Store::setSetting(lastAttemptKey, attempt.dump(), std::nullopt, at, db);
        });
    } catch (const std::exception&) {
        // Only the rates pane and the rate sheet read it.
    }
}

std::optional<RatesFacet::RatesAttempt> RatesFacet::lastRatesAttempt() const {
    const auto stored = storedRatesSetting(model().store(), lastAttemptKey);
    if (!stored)
        return std::nullopt;
    const auto attempt = nlohmann::json::parse(*stored, nullptr, false);
    if (!attempt.is_object() || !attempt.contains("at") || !attempt["at"].is_string())
        return std::nullopt;
    const QDateTime when = QDateTime::fromString(
        QString::fromStdString(attempt["at"].get<std::string>()), Qt::ISODate);
    if (!when.isValid())
        return std::nullopt;
    RatesAttempt read{Instant(std::chrono::milliseconds(when.toMSecsSinceEpoch())), std::nullopt};
    if (attempt.contains("failure") && attempt["failure"].is_string())
        read.failure = QString::fromStdString(attempt["failure"].get<std::string>());
    return read;
}

void RatesFacet::refreshRates() {
    if (!model().store() || !model().entity() || !model().settings().fetchRates)
        return;
    ++ratesRunning;
    setRatesFetching(true);
    const JobTicket ticket = model().storeTicket();
    std::shared_ptr<void> writing = model().beginWriting(ticket);
    const Currency base = model().entity()->baseCurrency;
    const LocalDate day = model().today();
    const Instant now = model().services().clock->now();
    NetworkGate* gate = rateGate ? rateGate : &NetworkGate::shared();
    const RateFetcher::Addresses at = rateAddresses;
    QPointer<RatesFacet> rates(this);
    networkPool().start(
        [rates, ticket, writing = std::move(writing), base, day, now, gate, at]() mutable {
            auto outcome = runDownload<std::int64_t>(
                [&] { return RateFetcher::refresh(*ticket.store, base, day, now, *gate, at); });
            writing.reset();
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [rates, ticket, outcome = std::move(outcome)] {
                    if (!rates)
                        return;
                    rates->ratesRunning = std::max(0, rates->ratesRunning - 1);
                    rates->setRatesFetching(rates->ratesRunning > 0);
                    // The rates stay in the store they were fetched for; its
                    // settings line is not written once it is no longer open.
                    if (!rates->model().stillOpen(ticket, "rates refresh"))
                        return;
                    const auto& store = ticket.store;
                    const Instant finished = rates->model().services().clock->now();
                    if (const auto* failure = std::get_if<QString>(&outcome)) {
                        rates->noteRatesAttempt(*store, finished, *failure);
                        rates->setRatesMessage(*failure);
                        return;
                    }
                    rates->noteRatesAttempt(*store, finished, std::nullopt);
                    const auto stored = std::get<std::int64_t>(outcome);
                    try {
                        store->writer().write([&](Connection& db) {
                            const auto json = "\"" + isoInstantText(finished).toStdString() + "\"";
                            Store::setSetting(lastFetchKey, json, std::nullopt, finished, db);
                        });
                    } catch (const std::exception&) {
                        // Only the "last downloaded" line of the settings reads it.
                    }
                    // When it was is the pane's to say: this line stays while
                    // the program runs.
                    rates->setRatesMessage(QString::fromStdString(
                        L("Fetched %lld rates.", {static_cast<long long>(stored)})));
                    rates->model().reload();
                },
                Qt::QueuedConnection);
        });
}

std::optional<Instant> RatesFacet::lastRatesFetch() const {
    const auto stored = storedRatesSetting(model().store(), lastFetchKey);
    if (!stored)
        return std::nullopt;
    QString text = QString::fromStdString(*stored);
    while (text.startsWith(u'"'))
        text.remove(0, 1);
    while (text.endsWith(u'"'))
        text.chop(1);
    const QDateTime when = QDateTime::fromString(text, Qt::ISODate);
    if (!when.isValid())
        return std::nullopt;
    return Instant(std::chrono::milliseconds(when.toMSecsSinceEpoch()));
}

void RatesFacet::handleMissingRate(const QString& documentID, const QString& currencyCode,
                                   LocalDate date) {
    if (!model().store() || !model().entity())
        return;
    const auto currency = Currency::fromCode(currencyCode.toStdString());
    if (!currency)
        return;
    RatePrompt prompt;
    prompt.documentID = documentID;
    prompt.currency = *currency;
    prompt.base = model().entity()->baseCurrency;
    prompt.date = date;
    prompt.approveAfter = true;
    if (!model().settings().fetchRates) {
        setRatePrompt(prompt);
        return;
    }

    const QString entry =
        QStringLiteral("·") +
        QString::fromStdString(L("Fetching the %@ rate…", {currencyCode.toStdString()}));
    model().beginBusy(entry);
    const JobTicket ticket = model().jobTicket();
    std::shared_ptr<void> writing = model().beginWriting(ticket);
    const LocalDate day = model().today();
    const Instant now = model().services().clock->now();
    NetworkGate* gate = rateGate ? rateGate : &NetworkGate::shared();
    const RateFetcher::Addresses at = rateAddresses;
    QPointer<RatesFacet> rates(this);
    networkPool().start(
        [rates, ticket, writing = std::move(writing), prompt, entry, day, now, gate, at]() mutable {
            auto outcome = runDownload<bool>([&] {
                (void)RateFetcher::ensure(*ticket.store, prompt.currency, prompt.base, prompt.date,
                                          day, now, *gate, at);
                return true;
            });
            writing.reset();
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [rates, ticket, prompt, entry, outcome = std::move(outcome)] {
                    if (!rates)
                        return;
                    rates->model().endBusy(entry);
                    // The document waiting for the rate belongs to the store and
                    // business it was approved in: no sheet and no approval over
                    // another one.
                    if (!rates->model().stillOpen(ticket, "missing rate"))
                        return;
                    const auto& store = ticket.store;
                    // The rate may also have come from elsewhere meanwhile: what
                    // the store holds now decides, whatever the download did.
                    std::optional<ExchangeRate> found;
                    try {
                        found = store->writer().read([&](Connection& db) {
                            const auto sources = RateBook::preferredSources(prompt.base);
                            return RateBook::rate(prompt.currency, prompt.base, prompt.date,
                                                  sources, db);
                        });
                    } catch (const std::exception&) {
                        found.reset();
                    }
                    if (found) {
                        rates->model().reviewing().approve(*prompt.documentID);
                        return;
                    }
                    // The sheet says which happened: the bank answered without
                    // the rate, or could not be asked.
                    RatePrompt asked = prompt;
                    if (const auto* failure = std::get_if<QString>(&outcome)) {
                        rates->noteRatesAttempt(*store, rates->model().services().clock->now(),
                                                *failure);
                        rates->setRatesMessage(*failure);
                        asked.lookup = RatePrompt::Lookup::failed;
                        asked.lookupFailure = *failure;
                    } else {
                        asked.lookup = RatePrompt::Lookup::noRate;
                    }
                    rates->setRatePrompt(asked);
                },
                Qt::QueuedConnection);
        });
}

std::optional<ExchangeRate> RatesFacet::nearestRate(const RatePrompt& prompt) const {
    if (!model().store())
        return std::nullopt;
    try {
        return model().store()->writer().read([&](Connection& db) {
            // Of one day's rates, the one a conversion takes.
            const auto preferring = RateBook::preferredSources(prompt.base);
            return RateBook::nearest(prompt.currency, prompt.base, prompt.date, db, preferring);
        });
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<QString> RatesFacet::saveRate(const RatePrompt& prompt, const QString& value,
                                            bool onlyThisDocument) {
    if (!model().store())
        return QString::fromStdString(L("No store is open."));
    const Instant now = model().services().clock->now();
    // Typed as the interface writes numbers, or with a point.
    const std::string typed = RateText::plain(value.toStdString()).value_or(std::string());
    const QString notARate = QString::fromStdString(
        L("That isn't a rate: type how many %@ one %@ was worth, a number above zero.",
          {prompt.base.code(), prompt.currency.code()},
          "Rate sheet: the first %@ is the business's currency, the second the foreign one"));
    try {
        if (onlyThisDocument && prompt.documentID) {
            if (typed.empty())
                return notARate;
            Edits(*model().store()).setDocumentRate(prompt.documentID->toStdString(), typed, now);
        } else {
            const auto stored = model().store()->writer().write([&](Connection& db) {
                return RateBook::setUserRate(prompt.currency, prompt.base, prompt.date, typed, db,
                                             now);
            });
            if (!stored)
                return notARate;
        }
    } catch (const std::exception& error) {
        return rateSaveText(error);
    }
    setRatePrompt(std::nullopt);
    model().reload();
    if (prompt.approveAfter && prompt.documentID)
        model().reviewing().approve(*prompt.documentID);
    return std::nullopt;
}

std::vector<RateRecord> RatesFacet::typedRates() const {
    if (!model().store())
        return {};
    try {
        return model().store()->writer().read(
            [](Connection& db) { return RateBook::userRates(db); });
    } catch (const std::exception&) {
        return {};
    }
}

void RatesFacet::deleteTypedRate(const RateRecord& rate) {
    if (model().store()) {
        try {
            model().store()->writer().write([&](Connection& db) {
                db.execute("DELETE FROM rate WHERE base = ? AND quote = ? AND date = ? AND "
                           "source = 'user'",
                           {rate.base.code(), rate.quote.code(), rate.date.iso()});
            });
        } catch (const std::exception&) {
            // The row stays listed; the user can try again.
        }
    }
    model().reload();
}

} // namespace rz
