/*
 * Words the exchange-rates pane and carries out its actions. Apart from switchDownloads, the
 * functions of rates_pane only turn their arguments into text, with the current time handed in
 * where an age is shown. RatesSettings feeds them from two sources: the last fetch, the last
 * attempt and the typed rates are copies that modelUpdated takes after a burst of signals, while
 * the switch, the message and whether a download is running are asked of the model on each call.
 * Indexes given to change and remove refer to the copied list.
 */
#include "Settings/RatesPane.h"

#include "core/InterfaceAmounts.h"
#include "core/Localized.h"
#include "model/AppModel.h"
#include "model/Format.h"
#include "model/Moments.h"
#include "model/RatesFacet.h"

#include <QVariantMap>

namespace rz {

namespace rates_pane {

namespace {

QString text(const std::string& localized) {
    return QString::fromStdString(localized);
}

} // namespace

QString headerText(const QString& baseCode) {
    return text(L("Amounts in other currencies are converted to %@ at the official reference rate "
                  "of the document's date: Bank Al-Maghrib for the dirham, the European Central "
                  "Bank for the others.",
                  {baseCode.toStdString()},
                  "Settings, rates: %@ is the business's base currency code, such as MAD."));
}

// The empty code of a pane without a business is not dirham, so fetchTitle then names the ECB.
bool dirham(const QString& baseCode) {
    return baseCode == QLatin1String("MAD");
}

QString fetchTitle(const QString& baseCode) {
    return dirham(baseCode) ? text(L("From Bank Al-Maghrib")) : text(L("From the ECB"));
}

QString status(const QString& message, std::optional<Instant> lastFetch,
               const std::optional<QString>& attemptFailure, Instant now) {
    // An absent failure equals no string, so without one each non-empty message is shown. With the
    // message and the failure both “No connection”, the test fails and the age of the last
    // download is shown here, while attemptLine gives the reason.
    if (!message.isEmpty() && message != attemptFailure)
        return message;
    if (!lastFetch)
        return text(L("Not yet"));
    return Moments::relative(*lastFetch, now);
}

QString attemptLine(const std::optional<RatesFacet::RatesAttempt>& attempt, Instant now) {
    if (!attempt)
        return {};
    const std::string ago = Moments::relative(attempt->at, now).toStdString();
    // The placeholders are filled in order, age before reason: an attempt five minutes ago that
    // failed with “No connection” reads “Last attempt 5 min ago failed: No connection”.
    if (attempt->failure) {
        return text(L("Last attempt %@ failed: %@", {ago, attempt->failure->toStdString()},
                      "Settings, rates: the first %@ is how long ago, such as “5 min ago”; the "
                      "second why the download failed"));
    }
    return text(L("Last attempt %@.", {ago},
                  "Settings, rates: %@ is how long ago, such as “5 min ago” or “just now”"));
}

// The rate is the price of one unit of the base in the quote currency, so the left side is a fixed
// 1 and the number is shown as stored, not inverted.
QString rateLine(const RateRecord& rate) {
    // A formula that reads left to right in every language, in the
    // interface's digits and decimal mark, each number held to its code.
    return QString::fromStdString(
        Interface::leftToRight(Interface::digits("1") + "\u00A0" + rate.base.code() + " = " +
                               Interface::decimal(rate.rate) + "\u00A0" + rate.quote.code()));
}

QString dayLine(const RateRecord& rate) {
    return text(L("on %@", {Format::longDate(rate.date)},
                  "Settings, a typed exchange rate: %@ is its day, such as 30 October 2026."));
}

// Both the rates pane and the network pane switch through here. The setting is stored before the
// download is asked for, so anything that reads the switch during the download finds it on.
void switchDownloads(AppModel& model, bool on) {
    AppSettings updated = model.settings();
    updated.fetchRates = on;
    model.saveSettings(updated);
    if (on)
        model.rates().refreshRates();
}

} // namespace rates_pane

RatesSettings::RatesSettings(QObject* parent)
    : ModelPresenter({&AppModel::storeChanged, &AppModel::entityChanged, &AppModel::settingsChanged,
                      &RatesFacet::ratesMessageChanged, &RatesFacet::ratesFetchingChanged,
                      &AppModel::revisionChanged},
                     parent) {}

void RatesSettings::modelUpdated() {
    // The switch and the texts read the model at once; a reload fires
    // several of the signals followed, and the store is read once for all
    // of them.
    Q_EMIT changed();
    afterBurst([this] {
        // The three copies are taken together, so the status line and the attempt line speak of
        // the same moment. Without a model all three become empty.
        lastFetch_ = model_ ? model_->rates().lastRatesFetch() : std::nullopt;
        attempt_ = model_ ? model_->rates().lastRatesAttempt() : std::nullopt;
        typed_ = model_ ? model_->rates().typedRates() : std::vector<RateRecord>{};
        Q_EMIT changed();
    });
}

QString RatesSettings::baseCode() const {
    if (!model_ || !model_->entity())
        return {};
    return QString::fromStdString(model_->entity()->baseCurrency.code());
}

bool RatesSettings::fetchRates() const {
    return model_ ? model_->settings().fetchRates : AppSettings{}.fetchRates;
}

QString RatesSettings::status() const {
    // With no last fetch the status is “Not yet” before the time is looked at, so the blank
    // Instant never shows.
    if (!model_)
        return rates_pane::status({}, std::nullopt, std::nullopt, Instant{});
    // A running download comes before any message, which would still be that of an earlier one.
    if (model_->rates().ratesFetching())
        return QString::fromStdString(L("Fetching rates…"));
    // No attempt and an attempt that succeeded both come out as no failure here.
    return rates_pane::status(model_->rates().ratesMessage(), lastFetch_,
                              attempt_ ? attempt_->failure : std::nullopt,
                              model_->services().clock->now());
}

QString RatesSettings::attempt() const {
    // Empty during a download too: the status line already says that one is running.
    if (!model_ || model_->rates().ratesFetching())
        return {};
    return rates_pane::attemptLine(attempt_, model_->services().clock->now());
}

QVariantList RatesSettings::typedRates() const {
    QVariantList lines;
    // The order of typed_ is kept without skipping any entry, so that a row's index finds the same
    // rate in change and remove.
    for (const RateRecord& rate : typed_) {
        lines.push_back(QVariantMap{{QStringLiteral("rate"), rates_pane::rateLine(rate)},
                                    {QStringLiteral("day"), rates_pane::dayLine(rate)}});
    }
    return lines;
}

void RatesSettings::setFetchRates(bool on) {
    if (!model_)
        return;
    rates_pane::switchDownloads(*model_, on);
    // A refused save leaves the stored value: the box shows it again.
    Q_EMIT changed();
}

// Asks for a download whether the switch is on or off, and leaves the setting alone.
void RatesSettings::fetchNow() {
    if (model_)
        model_->rates().refreshRates();
}

void RatesSettings::change(int index) {
    // With three typed rates, 0 to 2 pass while -1 and 3 return without effect; an empty list
    // refuses every index.
    if (!model_ || index < 0 || static_cast<std::size_t>(index) >= typed_.size())
        return;
    const RateRecord& rate = typed_[static_cast<std::size_t>(index)];
    RatePrompt prompt;
    // The two records use “base” differently. For 1 USD = 9.7660 MAD the rate's base is USD, which
    // is the prompt's currency, and its quote MAD is the prompt's base.
    prompt.currency = rate.base;
    prompt.base = rate.quote;
    prompt.date = rate.date;
    prompt.approveAfter = false;
    // Set before the window is brought forward, so the sheet's content is ready. The stored rate
    // is not altered here.
    model_->rates().setRatePrompt(prompt);
    // The sheet is the main window's: bring it forward to show it.
    if (model_->openMainWindow)
        model_->openMainWindow();
}

void RatesSettings::remove(int index) {
    if (!model_ || index < 0 || static_cast<std::size_t>(index) >= typed_.size())
        return;
    // A copy, not a reference into typed_: the deletion changes the model, and modelUpdated
    // replaces that list when it reads the store again.
    const RateRecord rate = typed_[static_cast<std::size_t>(index)];
    model_->rates().deleteTypedRate(rate);
}

bool RatesSettings::fetching() const {
    return model_ && model_->rates().ratesFetching();
}

} // namespace rz
