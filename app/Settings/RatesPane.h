#pragma once

#include "core/Instant.h"
#include "model/RatesFacet.h"
#include "records/RateRecord.h"
#include "theme/ModelPresenter.h"

#include <QString>
#include <QVariantList>
#include <optional>
#include <vector>

namespace rz {

namespace rates_pane {

// The pane's paragraph, naming the business's base currency (nothing
// between the words without a business).
QString headerText(const QString& baseCode);
// Whether the business keeps its books in dirham: only then do the rates
// come from Bank Al-Maghrib, with its short memory of older days.
bool dirham(const QString& baseCode);
// The fetch checkbox's title: the bank the rates come from.
QString fetchTitle(const QString& baseCode);
// The line over "Fetch now": the last refresh's own message when there is
// one, else "Not yet" or how long ago the last download was. A message that
// is the last attempt's failure is left to the line under it, which says it.
QString status(const QString& message, std::optional<Instant> lastFetch,
               const std::optional<QString>& attemptFailure, Instant now);
// The line under it: how long ago rates were last asked for and, when that
// failed, why; empty before the first attempt.
QString attemptLine(const std::optional<RatesFacet::RatesAttempt>& attempt, Instant now);
// "1 USD = 9.7660 MAD": written alike in every language.
QString rateLine(const RateRecord& rate);
// "on 30 October 2026".
QString dayLine(const RateRecord& rate);
// Stores whether reference rates are downloaded; switching them on fetches
// today's at once, switching them off fetches and deletes nothing.
void switchDownloads(AppModel& model, bool on);

} // namespace rates_pane

// The settings window's rates pane: how foreign amounts are converted, the
// switch of the reference-rate download and its last outcome, and the rates
// the user typed, each of which can be typed again or deleted.
class RatesSettings : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(QString headerText READ headerText NOTIFY changed)
    Q_PROPERTY(bool fetchRates READ fetchRates NOTIFY changed)
    Q_PROPERTY(QString fetchTitle READ fetchTitle NOTIFY changed)
    Q_PROPERTY(bool dirham READ dirham NOTIFY changed)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(QString attempt READ attempt NOTIFY changed)
    // A download is running: "Fetch now" waits for it.
    Q_PROPERTY(bool fetching READ fetching NOTIFY changed)
    // [{rate, day}] in the order the model gives them; an entry's index is
    // what `change` and `remove` take.
    Q_PROPERTY(QVariantList typedRates READ typedRates NOTIFY changed)

public:
    explicit RatesSettings(QObject* parent = nullptr);

    QString headerText() const { return rates_pane::headerText(baseCode()); }
    bool fetchRates() const;
    QString fetchTitle() const { return rates_pane::fetchTitle(baseCode()); }
    bool dirham() const { return rates_pane::dirham(baseCode()); }
    QString status() const;
    QString attempt() const;
    bool fetching() const;
    QVariantList typedRates() const;

    // Stores the switch; switching it on fetches today's rates at once.
    Q_INVOKABLE void setFetchRates(bool on);
    Q_INVOKABLE void fetchNow();
    // Asks the main window's rate sheet for that typed rate's new value.
    Q_INVOKABLE void change(int index);
    // Deletes that typed rate, without asking.
    Q_INVOKABLE void remove(int index);

private:
    void modelUpdated() override;
    QString baseCode() const;

    std::optional<Instant> lastFetch_;
    std::optional<RatesFacet::RatesAttempt> attempt_;
    std::vector<RateRecord> typed_;
};

} // namespace rz
