/*
 * Holds state that the screens read and announces changes to it by signals; the facets made in the
 * constructor each get a reference to the model. The setters for mailboxes and settings lead, by
 * way of the store routines, to feedNetworkPolicy(), which works out from both what the network
 * gate lets through. saveSettings() writes to the store and reads back before it sets anything.
 * Reports with actions and busy entries change through their own setters, and a copy that can't be
 * written ends as such a report.
 */
#include "model/AppModel.h"

#include "Business/BusinessFacet.h"
#include "Detail/DetailFacet.h"
#include "Documents/DocumentsFacet.h"
#include "Email/EmailFacet.h"
#include "HandOver/HandOverFacet.h"
#include "Income/IncomeFacet.h"
#include "Intake/IntakeFacet.h"
#include "Ledger/LedgerFacet.h"
#include "Review/ReviewFacet.h"
#include "Settings/SettingsFacet.h"
#include "Setup/SetupFacet.h"
#include "Sign/SigningFacet.h"
#include "StoreCare/StoreCareFacet.h"
#include "core/Localized.h"
#include "model/AppModelAttaching.h"
#include "model/ErrorText.h"
#include "model/PeriodLabel.h"
#include "model/RatesFacet.h"
#include "model/ReasonText.h"
#include "store/BusinessLifecycle.h"

#include <QSaveFile>
#include <algorithm>

namespace rz {

namespace {

QString qText(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

// Gives the text that statisticsSpan() turns back into a span. The views point at string literals,
// so they stay valid. The return after the switch serves a value outside the enum.
std::string_view rawValue(StatisticsSpan span) {
    switch (span) {
    case StatisticsSpan::last12:
        return "last12";
    case StatisticsSpan::thisYear:
        return "thisYear";
    case StatisticsSpan::lastYear:
        return "lastYear";
    case StatisticsSpan::all:
        return "all";
    }
    return "last12";
}

std::optional<StatisticsSpan> statisticsSpan(std::string_view raw) {
    // Compares with rawValue(), so the texts are kept in one place. A new span must join this list
    // as well, or its text reads back as nullopt, just as unknown text does.
    for (const auto span : {StatisticsSpan::last12, StatisticsSpan::thisYear,
                            StatisticsSpan::lastYear, StatisticsSpan::all}) {
        if (rawValue(span) == raw)
            return span;
    }
    return std::nullopt;
}

QString RatePrompt::identity() const {
    // If the document is "a1", the currency EUR and iso() gives 2024-03-05, the result is
    // "a1EUR2024-03-05"; a prompt without a document starts at the currency.
    return documentID.value_or(QString()) + qText(currency.code()) + qText(date.iso());
}

// The kind comes first so that two tools on one document differ: for "a1" they are "splita1" and
// "stampa1". The pictures sheet leaves documentID out and so has a single identity.
QString ToolSheet::identity() const {
    switch (kind) {
    case Kind::split:
        return QStringLiteral("split") + documentID;
    case Kind::removePages:
        return QStringLiteral("remove") + documentID;
    case Kind::reorder:
        return QStringLiteral("reorder") + documentID;
    case Kind::stamp:
        return QStringLiteral("stamp") + documentID;
    case Kind::redact:
        return QStringLiteral("redact") + documentID;
    case Kind::annotate:
        return QStringLiteral("annotate") + documentID;
    case Kind::pictures:
        return QStringLiteral("pictures");
    }
    return {};
}

// The titles keep the order of actions, so a position in one list holds for the other.
QStringList Blocked::actionTitles() const {
    QStringList titles;
    for (const auto& action : actions)
        titles.append(action.title);
    return titles;
}

namespace {

// The services a model was given, with the standard ones where it was given
// none: complete before any facet is made, since facets read them.
AppServices withDefaults(AppServices services) {
    if (!services.clock)
        services.clock = std::make_shared<SystemClock>();
    if (!services.preferences)
        services.preferences = std::make_shared<MemoryPreferences>();
    if (!services.routines)
        services.routines = std::make_shared<StoreRoutines>();
    if (!services.power)
        services.power = std::make_shared<SystemPowerSource>();
    return services;
}

} // namespace

// The facets receive *this while the model is still being built, so their constructors can rely
// only on members initialised before them, such as services_. C++ takes that order from the
// declarations in the class, not from this list.
AppModel::AppModel(AppServices services, QObject* parent)
    : QObject(parent), services_(withDefaults(std::move(services))),
      income_(new IncomeFacet(*this)),
      handOver_(new HandOverFacet(*this)),
      ledger_(new LedgerFacet(*this)),
      signing_(new SigningFacet(*this)),
      storeCare_(new StoreCareFacet(*this)),
      detail_(new DetailFacet(*this)),
      intake_(new IntakeFacet(*this)),
      emails_(new EmailFacet(*this)),
      business_(new BusinessFacet(*this)),
      reviewing_(new ReviewFacet(*this)),
      rates_(new RatesFacet(*this)),
      settingsPane_(new SettingsFacet(*this)),
      setup_(new SetupFacet(*this)),
      documents_(new DocumentsFacet(*this)) {
    reasonSentence = [](std::string_view code, const std::optional<std::string>& field,
                        const std::map<std::string, std::string>& args) {
        return ReasonText::localized(code, field, args);
    };
    followLettersActive();
}

AppModel::~AppModel() = default;

LocalDate AppModel::today() const {
    return services_.clock->today();
}

std::optional<LocalDate> AppModel::localDay(Instant instant) const {
    return services_.clock->calendar().day(instant);
}

// The new list is in place before the signal and the policy, since both lead to code that reads
// it. Neither is skipped when the list is unchanged.
void AppModel::setAllMailboxes(Sources mailboxes) {
    allMailboxes_ = std::move(mailboxes);
    Q_EMIT allMailboxesChanged();
    services_.routines->feedNetworkPolicy(*this);
}

void AppModel::setSettings(AppSettings settings) {
    // Both comparisons need the old settings_, so they come before the move. Equal settings send
    // no signal, yet the policy is fed again.
    const bool same = settings_ == settings;
    const bool sweepChanged = settings_.syncMinutes != settings.syncMinutes;
    settings_ = std::move(settings);
    if (!same)
        Q_EMIT settingsChanged();
    services_.routines->feedNetworkPolicy(*this);
    // Once the timers run, a new interval starts the sweep over from now.
    if (sweepChanged && intake().overdueTimer())
        intake().scheduleSweep();
}

// Without a store nothing happens. If the save or the read back throws, setSettings() isn't
// reached: the model keeps its former settings, the error is worded for display, and the export
// defaults are not applied.
void AppModel::saveSettings(const AppSettings& updated) {
    if (!store_) {
        return;
    }
    try {
        updated.save(*store_, services_.clock->now(), today());
        // Read back, so what the screens show is what was stored (the day
        // automatic approval started is set by the save itself).
        setSettings(AppSettings::load(*store_));
    } catch (const std::exception& error) {
        setWordedErrorMessage(errorWorded(std::current_exception()));
        return;
    }
    // The export choices of the hand-over screen start from the settings.
    services_.routines->applyExportDefaults(*this);
}

void StoreRoutines::feedNetworkPolicy(AppModel& model) {
    model.feedNetworkPolicy();
}

// Derives the policy afresh from the present mailboxes and settings, so it can run after a change
// to either. With mailbox "a" enabled and "b" disabled, paused holds "b"; once "b" is enabled the
// set is empty, and assigning it whole lifts the pause.
void AppModel::feedNetworkPolicy() {
    std::set<std::string> paused;
    for (const SourceRecord& mailbox : allMailboxes_) {
        if (!mailbox.enabled) {
            paused.insert(mailbox.id);
        }
    }
    const bool rates = settings_.fetchRates;
    const bool lookup = settings_.lookupMailServers;
    // Only a built-in authority is ever contacted; the empty name (signing
    // without a timestamp) and a name from nowhere both switch it off.
    const bool timestamps = TimestampAuthority::named(settings_.timestampAuthority).has_value();
    NetworkGate::shared().update([&](NetworkPolicy& policy) {
        policy.set(NetworkPurpose::exchangeRates, rates);
        policy.set(NetworkPurpose::mailLookup, lookup);
        policy.set(NetworkPurpose::timestamp, timestamps);
        policy.pausedSources = paused;
    });
}

void AppModel::runBlockedAction(const QString& id) {
    if (!blocked_)
        return;
    // An action without a run callback is passed over, and if none matches, the report stays up.
    for (const auto& action : blocked_->actions) {
        if (action.id != id || !action.run)
            continue;
        // The report goes first, so that an action may put up a new one.
        const auto run = action.run; // outlives the report it came with
        setBlocked(std::nullopt);
        run();
        // setBlocked() has discarded the list this loop walks, so the loop must not continue.
        return;
    }
}

void AppModel::beginBusy(const QString& entry) {
    // The newest entry goes to the front. The change is made on a copy, so that busy_ is replaced
    // through setBusy().
    QStringList entries = busy_;
    entries.prepend(entry);
    setBusy(std::move(entries));
}

void AppModel::endBusy(const QString& entry) {
    QStringList entries = busy_;
    // Entries are matched by their text and equal ones go together: after two beginBusy("x")
    // calls, one endBusy("x") removes both.
    entries.removeAll(entry);
    setBusy(std::move(entries));
}

QString AppModel::label(const PeriodRecord& period) const {
    // Without an entity the fiscal year is taken to start in month 1.
    return QString::fromStdString(
        periodLabel(period, entity() ? entity()->fiscalYearStartMonth : 1));
}

void AppModel::saveCopyBytes(std::vector<std::uint8_t> bytes, const QString& suggestedName) {
    if (!chooseSavePlace) {
        return;
    }
    // The bytes move into the callback, which keeps them until a place is chosen, even if this
    // function has returned by then. The callback also uses the model, which must still exist when
    // it runs.
    chooseSavePlace(suggestedName, [this, bytes = std::move(bytes)](const QString& place) {
        // Written beside the chosen name and put in its place once complete,
        // so that a failed write never leaves half a PDF there.
        QSaveFile file(place);
        // The chain stops at the first failure, so commit() runs only after every byte was
        // accepted; a short write counts as a failure.
        const bool written =
            file.open(QIODevice::WriteOnly) &&
            file.write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size()) &&
            file.commit();
        if (!written) {
            // The system's description is copied into the callback now, because file no longer
            // exists if the sentence is worded later.
            setBlocked(Blocked::make(Worded::of([why = file.errorString().toStdString()] {
                return L("Couldn't save it there: %@", {why},
                         "Saving a signed copy: the system's description of the failure follows");
            })));
            return;
        }
        if (showSavedFile) {
            showSavedFile(place);
        }
    });
}

} // namespace rz
