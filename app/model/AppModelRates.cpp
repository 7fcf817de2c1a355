/*
 * Keeps exchange rates coming into the open store and answers what the rate sheet and settings ask
 * about them. Downloads run on the network pool with copies of what they need; their results are
 * queued back to the main thread, where a ticket check decides whether the model may still act on
 * them. A timer drives the general refresh, while a document that lacks a rate starts its own
 * lookup, which ends in an approval or in a sheet for typing the rate. Two settings in the store
 * remember the last success and the last attempt.
 */
#include "core/Localized.h"
#include "income/RateBook.h"
#include "model/AppModel.h"
#include "model/ErrorText.h"
#include "model/NetworkPool.h"
#include "model/ReviewFacet.h"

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

// Holds a bare JSON string with the time and is written only after a general refresh succeeded,
// whereas the attempt below is also written after failures.
constexpr std::string_view lastFetchKey = "rates.last_fetch";
// {"at": "2026-12-17T20:33:20Z", "failure": "…"}: the last time rates were
// asked for, with the download's sentence when it failed.
constexpr std::string_view lastAttemptKey = "rates.last_attempt";
constexpr std::chrono::seconds ratesEvery{6 * 60 * 60};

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

// Runs on a worker thread and turns a std::exception into its sentence, so the main thread gets
// either a value or a QString. Value must not itself be QString, as the callers pick the failure
// out by type.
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
    // Rounds down, so 20:33:20.750 is written as 20:33:20.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(when).time_since_epoch().count();
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toString(Qt::ISODate);
}

} // namespace

// The old timer is retired before its pointer is overwritten. The direct refresh at the end is
// needed because the new timer's first tick comes only after a full interval, six hours later.
void AppModel::scheduleRates() {
    retireTimer(ratesTimer);
    ratesTimer = new QTimer(this);
    ratesTimer->setInterval(std::chrono::duration_cast<std::chrono::milliseconds>(ratesEvery));
    // The timer belongs to the model, so a tick never outlives it.
    connect(ratesTimer, &QTimer::timeout, this, &AppModel::refreshRates);
    ratesTimer->start();
    refreshRates();
}

// Takes the store as an argument, so that the line goes to the store the download was for. Without
// a failure the "failure" key is left out, which lastRatesAttempt() reads back as an attempt that
// succeeded.
void AppModel::noteRatesAttempt(Store& store, Instant at, const std::optional<QString>& failure) {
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

std::optional<AppModel::RatesAttempt> AppModel::lastRatesAttempt() const {
    if (!store_)
        return std::nullopt;
    std::optional<std::string> stored;
    try {
        stored = store_->writer().read(
            [](Connection& db) { return Store::setting(lastAttemptKey, std::nullopt, db); });
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!stored)
        return std::nullopt;
    // With exceptions switched off, text that isn't JSON gives a discarded value. That is no
    // object, so it leaves by the next check like a missing or non-text "at".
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

// Starts one background download for the base currency of the current business. It does nothing
// without a store or business, or when fetching is switched off in the settings; the timer keeps
// ticking meanwhile.
void AppModel::refreshRates() {
    if (!store_ || !entity_ || !settings_.fetchRates)
        return;
    // Counts the downloads under way, since a tick can start one before the last has ended. With
    // two running, the first to finish brings the count to 1 and the fetching sign stays on; the
    // second brings it to 0 and turns it off.
    ++ratesRunning;
    setRatesFetching(true);
    const JobTicket ticket = storeTicket();
    std::shared_ptr<void> writing = beginWriting(ticket);
    const Currency base = entity_->baseCurrency;
    const LocalDate day = today();
    const Instant now = services_.clock->now();
    // Only the pointer goes to the worker, so a gate set on the model must outlive the job.
    NetworkGate* gate = rateGate ? rateGate : &NetworkGate::shared();
    const RateFetcher::Addresses at = rateAddresses;
    QPointer<AppModel> model(this);
    networkPool().start([model, ticket, writing = std::move(writing), base, day, now, gate,
                         at]() mutable {
        // The worker uses the ticket's store, not store_, which the main thread may change while
        // the download runs.
        auto outcome = runDownload<std::int64_t>(
            [&] { return RateFetcher::refresh(*ticket.store, base, day, now, *gate, at); });
        // Let go on the worker as soon as the download is over, without waiting for the main
        // thread to handle the result. The lambda is mutable for this.
        writing.reset();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [model, ticket, outcome = std::move(outcome)] {
                if (!model)
                    return;
                // Counted down before the ticket check: returning first for a closed store would
                // leave the fetching sign on.
                model->ratesRunning = std::max(0, model->ratesRunning - 1);
                model->setRatesFetching(model->ratesRunning > 0);
                // The rates stay in the store they were fetched for; its
                // settings line is not written once it is no longer open.
                if (!model->stillOpen(ticket, "rates refresh"))
                    return;
                const auto& store = ticket.store;
                const Instant finished = model->services().clock->now();
                if (const auto* failure = std::get_if<QString>(&outcome)) {
                    model->noteRatesAttempt(*store, finished, *failure);
                    model->setRatesMessage(*failure);
                    return;
                }
                // Replaces the earlier attempt, so an old failure sentence disappears once a
                // download works.
                model->noteRatesAttempt(*store, finished, std::nullopt);
                const auto stored = std::get<std::int64_t>(outcome);
                try {
                    store->writer().write([&](Connection& db) {
                        // Quoted by hand to make a JSON string; a time such as
                        // 2026-12-17T20:33:20Z holds nothing that needs escaping.
                        const auto json = "\"" + isoInstantText(finished).toStdString() + "\"";
                        Store::setSetting(lastFetchKey, json, std::nullopt, finished, db);
                    });
                } catch (const std::exception&) {
                    // Only the "last downloaded" line of the settings reads it.
                }
                // When it was is the pane's to say: this line stays while
                // the program runs.
                model->setRatesMessage(QString::fromStdString(
                    L("Fetched %lld rates.", {static_cast<long long>(stored)})));
                model->reload();
            },
            Qt::QueuedConnection);
    });
}

std::optional<Instant> AppModel::lastRatesFetch() const {
    if (!store_)
        return std::nullopt;
    std::optional<std::string> stored;
    try {
        stored = store_->writer().read([](Connection& db) {
            return Store::setting(lastFetchKey, std::nullopt, db);
        });
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!stored)
        return std::nullopt;
    // The stored value carries its JSON quotes, and the date parser wants the bare time. Text
    // without quotes passes unchanged, and whatever is then no valid date counts as never fetched.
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

// Finds the rate a document needs for its approval. An unknown currency code ends it quietly. With
// fetching switched off, the sheet for typing a rate opens at once; otherwise the rate is
// downloaded first, and the sheet opens only if the store still lacks it afterwards.
void AppModel::handleMissingRate(const QString& documentID, const QString& currencyCode,
                                 LocalDate date) {
    if (!store_ || !entity_)
        return;
    const auto currency = Currency::fromCode(currencyCode.toStdString());
    if (!currency)
        return;
    RatePrompt prompt;
    prompt.documentID = documentID;
    prompt.currency = *currency;
    prompt.base = entity_->baseCurrency;
    prompt.date = date;
    // Carried along in the prompt so that saveRate() goes on to approve the document once a rate
    // has been typed.
    prompt.approveAfter = true;
    if (!settings_.fetchRates) {
        setRatePrompt(prompt);
        return;
    }

    const QString entry = QStringLiteral("·") +
                          QString::fromStdString(L("Fetching the %@ rate…",
                                                   {currencyCode.toStdString()}));
    // The same text must reach endBusy() later, so the entry is captured by the job and not built
    // again.
    beginBusy(entry);
    const JobTicket ticket = jobTicket();
    std::shared_ptr<void> writing = beginWriting(ticket);
    const LocalDate day = today();
    const Instant now = services_.clock->now();
    NetworkGate* gate = rateGate ? rateGate : &NetworkGate::shared();
    const RateFetcher::Addresses at = rateAddresses;
    QPointer<AppModel> model(this);
    networkPool().start([model, ticket, writing = std::move(writing), prompt, entry, day, now,
                         gate, at]() mutable {
        // The true only says that nothing was thrown. Whether the rate arrived is read from the
        // store afterwards, so the result of ensure is dropped.
        auto outcome = runDownload<bool>([&] {
            (void)RateFetcher::ensure(*ticket.store, prompt.currency, prompt.base, prompt.date,
                                      day, now, *gate, at);
            return true;
        });
        writing.reset();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [model, ticket, prompt, entry, outcome = std::move(outcome)] {
                if (!model)
                    return;
                model->endBusy(entry);
                // The document waiting for the rate belongs to the store and
                // business it was approved in: no sheet and no approval over
                // another one.
                if (!model->stillOpen(ticket, "missing rate"))
                    return;
                const auto& store = ticket.store;
                // The rate may also have come from elsewhere meanwhile: what
                // the store holds now decides, whatever the download did.
                std::optional<ExchangeRate> found;
                try {
                    found = store->writer().read([&](Connection& db) {
                        const auto sources = RateBook::preferredSources(prompt.base);
                        return RateBook::rate(prompt.currency, prompt.base, prompt.date, sources,
                                              db);
                    });
                } catch (const std::exception&) {
                    // A failed read counts as no rate found, so the user gets the sheet and can
                    // type one.
                    found.reset();
                }
                if (found) {
                    model->reviewing().approve(*prompt.documentID);
                    return;
                }
                // The sheet says which happened: the bank answered without
                // the rate, or could not be asked.
                RatePrompt asked = prompt;
                // A failure is also noted as the last attempt, with its sentence. A lookup that
                // ran but brought no rate only marks the prompt and leaves the noted attempt as it
                // was.
                if (const auto* failure = std::get_if<QString>(&outcome)) {
                    model->noteRatesAttempt(*store, model->services().clock->now(), *failure);
                    model->setRatesMessage(*failure);
                    asked.lookup = RatePrompt::Lookup::failed;
                    asked.lookupFailure = *failure;
                } else {
                    asked.lookup = RatePrompt::Lookup::noRate;
                }
                model->setRatePrompt(asked);
            },
            Qt::QueuedConnection);
    });
}

std::optional<ExchangeRate> AppModel::nearestRate(const RatePrompt& prompt) const {
    if (!store_)
        return std::nullopt;
    try {
        return store_->writer().read([&](Connection& db) {
            // Of one day's rates, the one a conversion takes.
            const auto preferring = RateBook::preferredSources(prompt.base);
            return RateBook::nearest(prompt.currency, prompt.base, prompt.date, db, preferring);
        });
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Returns nothing on success, otherwise the sentence to show. On failure the prompt stays set, so
// the typed value can be corrected.
std::optional<QString> AppModel::saveRate(const RatePrompt& prompt, const QString& value,
                                          bool onlyThisDocument) {
    if (!store_)
        return QString::fromStdString(L("No store is open."));
    const Instant now = services_.clock->now();
    const std::string typed = value.toStdString();
    try {
        // Without a document ID there is no document to limit the rate to, so it is saved for the
        // currency pair and day even when onlyThisDocument is set.
        if (onlyThisDocument && prompt.documentID) {
            Edits(*store_).setDocumentRate(prompt.documentID->toStdString(), typed, now);
        } else {
            const auto stored = store_->writer().write([&](Connection& db) {
                return RateBook::setUserRate(prompt.currency, prompt.base, prompt.date, typed, db,
                                             now);
            });
            if (!stored)
                return QString::fromStdString(L("That isn't a rate: type it like 9.7660."));
        }
    } catch (const std::exception& error) {
        return rateSaveText(error);
    }
    setRatePrompt(std::nullopt);
    reload();
    // Comes after the rate is stored, so that the approval can find it. A prompt without
    // approveAfter only saves.
    if (prompt.approveAfter && prompt.documentID)
        reviewing().approve(*prompt.documentID);
    return std::nullopt;
}

std::vector<RateRecord> AppModel::typedRates() const {
    if (!store_)
        return {};
    try {
        return store_->writer().read([](Connection& db) { return RateBook::userRates(db); });
    } catch (const std::exception&) {
        return {};
    }
}

void AppModel::deleteTypedRate(const RateRecord& rate) {
    if (store_) {
        try {
            // The source condition keeps rates from other sources for the same pair and day. If
            // 2026-12-17 has both a downloaded and a typed rate, only the typed one goes.
            store_->writer().write([&](Connection& db) {
                db.execute("DELETE FROM rate WHERE base = ? AND quote = ? AND date = ? AND "
                           "source = 'user'",
                           {rate.base.code(), rate.quote.code(), rate.date.iso()});
            });
        } catch (const std::exception&) {
            // The row stays listed; the user can try again.
        }
    }
    reload();
}

} // namespace rz
