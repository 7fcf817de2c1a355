/*
 * Turns the model's state into what the sidebar shows: the rows of places, the sources line, the
 * business badge and switcher, and which groups are folded. Free functions do the counting and
 * wording from their arguments, and the Sidebar object feeds them from the model, preferences and
 * language. Signals from all of these but the preferences meet in one slot, which tells the card
 * and switcher through `changed` and rebuilds the places later, once for a burst. The places are
 * cached and compared, while the other values are worked out at each read. Folding lives in the
 * preferences as one comma-joined string.
 */
#include "theme/Sidebar.h"

#include "Business/BusinessFacet.h"
#include "Documents/DocumentsFacet.h"
#include "HandOver/HandOverFacet.h"
#include "Intake/IntakeFacet.h"
#include "Ledger/LedgerFacet.h"
#include "core/Localized.h"
#include "core/Log.h"
#include "core/Preferences.h"
#include "model/AppModel.h"
#include "model/Format.h"
#include "model/HeldUpdates.h"
#include "model/LedgerReads.h"
#include "theme/LanguageStore.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <chrono>
#include <set>

namespace rz {

namespace {

QString sidebarText(const std::string& text) {
    return QString::fromStdString(text);
}

// Splits the stored string at commas and drops empty pieces: "a,,b" gives "a" and "b". With no
// comma left, `find` returns npos, which the min turns into the end of the text; the next start
// then lies past the end and stops the loop.
std::set<std::string> foldedKeys(std::string_view folded) {
    std::set<std::string> keys;
    std::size_t start = 0;
    while (start <= folded.size()) {
        const std::size_t comma = std::min(folded.find(',', start), folded.size());
        if (comma > start) {
            keys.emplace(folded.substr(start, comma - start));
        }
        start = comma + 1;
    }
    return keys;
}

// Months count from 1 and the list from 0, so March (3) takes item 2. A list too short for the
// month gives an empty text instead of a read out of range.
QString monthAbbreviation(const PeriodRecord& period, const QStringList& months) {
    const auto index = period.startDate.month() - 1;
    return index >= 0 && index < months.size() ? months.at(static_cast<int>(index)) : QString();
}

} // namespace

// The string names the folded groups, so a key it does not hold is open. With `mayOpen` false the
// group stays closed whatever is stored.
bool sidebarGroupExpanded(std::string_view folded, std::string_view key, bool mayOpen) {
    return mayOpen && !foldedKeys(folded).contains(std::string(key));
}

// Gives the new string to store and leaves the old one alone. The set sorts the keys and drops
// duplicates: folding "c" in "b,a" gives "a,b,c", and opening "a" in that gives "b,c". A key must
// not contain a comma, or it would be read back as two.
std::string sidebarFoldedAfter(std::string_view folded, std::string_view key, bool expanded) {
    auto keys = foldedKeys(folded);
    if (expanded) {
        keys.erase(std::string(key));
    } else if (!key.empty()) {
        keys.emplace(key);
    }
    std::string joined;
    for (const auto& item : keys) {
        if (!joined.empty()) {
            joined += ',';
        }
        joined += item;
    }
    return joined;
}

// Returns a copy, so the result stays valid when the model's periods are replaced. The first match
// in the given order wins.
std::optional<PeriodRecord> sidebarOpenPeriod(const std::vector<PeriodRecord>& periods) {
    const auto open = std::find_if(periods.begin(), periods.end(), [](const PeriodRecord& period) {
        return period.status == PeriodRecord::Status::open;
    });
    return open == periods.end() ? std::nullopt : std::optional<PeriodRecord>(*open);
}

std::int64_t regularEntryCount(AppModel& model, const std::vector<PeriodRecord>& periods) {
    std::int64_t count = 0;
    for (const auto& period : periods) {
        for (const auto& entry : model.ledger().entries(QString::fromStdString(period.id))) {
            // An entry with no ledger number yet counts as regular; one whose number contains "-S"
            // anywhere is left out.
            if (!entry.ledgerNo || entry.ledgerNo->find("-S") == std::string::npos) {
                ++count;
            }
        }
    }
    return count;
}

// Month and approved count of the open period, joined by the interface's separator. Without an
// open period the text is empty; with one but no store, or when the read throws, the count shows
// as 0 so the row can still be drawn.
QString ledgerPlaceCount(AppModel& model, const QStringList& months) {
    const auto open = sidebarOpenPeriod(model.periods());
    if (!open) {
        return {};
    }
    // Counted from the ledger's index after every change of the model: the
    // month's documents are not read.
    std::int64_t approved = 0;
    if (model.store()) {
        try {
            approved = readLedgerCounts(*model.store(), open->id).approved;
        } catch (const std::exception&) {
            approved = 0;
        }
    }
    return monthAbbreviation(*open, months) + QString::fromStdString(Interface::separator()) +
           QString::fromStdString(Format::count(approved));
}

QString handOverPlaceCount(const AppModel& model, const QStringList& months) {
    // The period the hand-over screen opens on.
    const auto shown = model.handOver().handOverPeriod();
    return shown ? monthAbbreviation(*shown, months) : QString();
}

// The order of the tests is the order of importance: a mail error hides running progress, and
// progress hides the plain synced state.
SourcesGlyph sourcesGlyph(const AppModel& model) {
    if (!model.intake().mailErrors().empty()) {
        return SourcesGlyph::attention;
    }
    if (!model.intake().mailProgress().empty()) {
        return SourcesGlyph::syncing;
    }
    if (!model.intake().mailboxes().empty() || !model.intake().sources().empty()) {
        return SourcesGlyph::synced;
    }
    return SourcesGlyph::none;
}

SourcesAge sourcesAge(const AppModel& model, Instant now) {
    using Kind = SourcesAge::Kind;
    // The intake log also holds files added by hand; with no mailbox or
    // folder to sync, "synced" would name a source that does not exist.
    if (model.intake().mailboxes().empty() && model.intake().sources().empty()) {
        return {Kind::noSource};
    }
    if (model.intake().intakeLog().empty()) {
        return {Kind::watching};
    }
    // The cast cuts off toward zero, so 59 seconds are 0 minutes. An entry dated after `now` gives
    // zero or less and also reads as just now.
    const long long minutes = std::chrono::duration_cast<std::chrono::minutes>(
                                  now - model.intake().intakeLog().front().at)
                                  .count();
    if (minutes < 1) {
        return {Kind::justNow};
    }
    if (minutes < 60) {
        return {Kind::minutes, minutes};
    }
    // Whole units, rounded down: 59 is still minutes, 60 to 1439 become 1 to 23 hours, and 1440 is
    // the first full day.
    if (minutes < 1440) {
        return {Kind::hours, minutes / 60};
    }
    return {Kind::days, minutes / 1440};
}

QString sourcesLine(const AppModel& model, Instant now) {
    const SourcesAge age = sourcesAge(model, now);
    switch (age.kind) {
    case SourcesAge::Kind::noSource:
        return sidebarText(L("none yet"));
    case SourcesAge::Kind::watching:
        return sidebarText(L("● watching"));
    case SourcesAge::Kind::justNow:
        return sidebarText(L("● synced just now"));
    case SourcesAge::Kind::minutes:
        return sidebarText(L("● synced %lldm ago", {age.count}));
    case SourcesAge::Kind::hours:
        return sidebarText(L("● synced %lldh ago", {age.count}));
    // Days leave the switch for the last return, so every path ends in a text without a default
    // case that would hide a newly added kind from compiler warnings.
    case SourcesAge::Kind::days:
        break;
    }
    return sidebarText(L("● synced %lldd ago", {age.count}));
}

// Counts graphemes, not UTF-16 units, so an emoji or a letter with a combining accent is never cut
// in half. A text shorter than `count` comes back whole.
QString leadingCharacters(const QString& text, int count) {
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (int taken = 0; taken < count; ++taken) {
        const qsizetype next = graphemes.toNextBoundary();
        if (next < 0) {
            break;
        }
        end = next;
    }
    return text.left(end);
}

QString businessInitials(const QString& name) {
    QString initials;
    int words = 0;
    for (const QString& word : name.split(QChar(u' '), Qt::SkipEmptyParts)) {
        // Stops at the third word: "Stone Bay Trading" gives "SB". A blank name gives an empty
        // text.
        if (words++ == 2) {
            break;
        }
        initials += leadingCharacters(word, 1);
    }
    return initials.toUpper();
}

QString businessBadge(const QString& name, const QStringList& others) {
    const QString initials = businessInitials(name);
    // `others` may include the business itself, as the caller's list does: an equal name is
    // skipped, so it never clashes with itself.
    const bool shared = std::any_of(others.begin(), others.end(), [&](const QString& other) {
        return other != name && businessInitials(other) == initials;
    });
    const QStringList words = name.split(QChar(u' '), Qt::SkipEmptyParts);
    if (!shared || words.isEmpty()) {
        return initials;
    }
    // Two businesses of one store with the same initials ("Stone Bay",
    // "Sable Blanc") are told apart by the first word's second letter.
    QString badge = leadingCharacters(words.front(), 2);
    // "Stone Bay" beside "Sable Blanc" becomes "STB", and the other "SAB". A name of one word gets
    // just its first two letters.
    if (words.size() > 1) {
        badge += leadingCharacters(words[1], 1);
    }
    return badge.toUpper();
}

Sidebar::Sidebar(AppModel& model, std::shared_ptr<Preferences> preferences, LanguageStore& language,
                 QObject* parent)
    : QObject(parent), model_(model), preferences_(std::move(preferences)), language_(language) {
    // Whatever a place, the card or the sources line reads.
    for (const auto signal :
         {&AppModel::revisionChanged, &AppModel::sectionChanged, &AppModel::reviewChanged,
          &AppModel::entityChanged, &AppModel::periodsChanged, &AppModel::documentCountChanged,
          &AppModel::storeChanged, &AppModel::selectedPeriodIDChanged}) {
        connect(&model_, signal, this, &Sidebar::modelChanged);
    }
    for (const auto signal :
         {&DocumentsFacet::searchChanged, &DocumentsFacet::libraryKindChanged}) {
        connect(&model_.documents(), signal, this, &Sidebar::modelChanged);
    }
    for (const auto signal : {&IntakeFacet::mailErrorsChanged, &IntakeFacet::mailProgressChanged,
                              &IntakeFacet::mailboxesChanged, &IntakeFacet::sourcesChanged,
                              &IntakeFacet::intakeLogChanged}) {
        connect(&model_.intake(), signal, this, &Sidebar::modelChanged);
    }
    connect(&language_, &LanguageStore::languageChanged, this, &Sidebar::modelChanged);
    // Filled directly, without a signal, so the first read already has rows and later rebuilds
    // have something to compare with.
    places_ = placesNow();
}

void Sidebar::modelChanged() {
    // The card and the switcher read the store when told: once for a step
    // that sends several of the model's signals.
    static const char card = 0;
    // The address of `card` is the same at each call, which lets it stand as the key for this one
    // update; its value is never read.
    HeldUpdates::updateOrHold(model_, this, &card, [this] { Q_EMIT changed(); });
    // One rebuild is queued at a time: further signals before it runs return here, and it reads
    // the model as it stands by then.
    if (placesPending_) {
        return;
    }
    placesPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the rows are read, so a change arriving during the rebuild queues
            // another one instead of being lost.
            placesPending_ = false;
            QVariantList now = placesNow();
            if (now != places_) {
                places_ = std::move(now);
                Q_EMIT placesChanged();
            }
        },
        Qt::QueuedConnection);
}

// The order of the pushes is the order of the rows. An empty review queue shows no count, while
// the library shows its zero.
std::vector<Sidebar::PlaceRow> Sidebar::placeRows() const {
    auto& model = model_;
    const auto section = model.section();
    const auto months = language_.monthAbbreviations();
    const auto reviewCount = static_cast<qint64>(model.review().size());
    std::vector<PlaceRow> rows;
    rows.push_back(
        {Section::review, sidebarText(L("Needs review")), section == Section::review,
         reviewCount == 0 ? QString() : QString::fromStdString(Format::count(reviewCount)), true});
    // Marked only for the unfiltered library: with a kind chosen or a search typed, the section is
    // the same but this row is not selected.
    rows.push_back({Section::library, sidebarText(L("All documents")),
                    section == Section::library && !model.documents().libraryKind() &&
                        model.documents().search().isEmpty(),
                    QString::fromStdString(Format::count(model.documentCount())), false});
    rows.push_back({Section::ledger, sidebarText(L("Ledger")), section == Section::ledger,
                    ledgerPlaceCount(model, months), false});
    rows.push_back({Section::statistics,
                    sidebarText(L("Statistics")),
                    section == Section::statistics,
                    {},
                    false});
    rows.push_back(
        {Section::sources, sidebarText(L("Sources")), section == Section::sources, {}, false});
    rows.push_back({Section::handOver, sidebarText(L("Hand to accountant")),
                    section == Section::handOver, handOverPlaceCount(model, months), false});
    return rows;
}

QVariantList Sidebar::placesNow() const {
    QVariantList list;
    for (const auto& row : placeRows()) {
        // The section travels as its enum number, which `choose` casts back. These maps are also
        // what the rebuild compares, so a key added here takes part in deciding whether QML is
        // told.
        list.append(QVariantMap{
            {QStringLiteral("section"), static_cast<int>(row.section)},
            {QStringLiteral("title"), row.title},
            {QStringLiteral("selected"), row.selected},
            {QStringLiteral("count"), row.count},
            {QStringLiteral("prominent"), row.prominent},
            {QStringLiteral("glyph"), row.section == Section::sources},
        });
    }
    return list;
}

QString Sidebar::sourcesLineText() const {
    return sourcesLine(model_, model_.services().clock->now());
}

QString Sidebar::businessName() const {
    const auto& entity = model_.entity();
    return entity ? QString::fromStdString(entity->name) : QString();
}

QString Sidebar::businessCurrency() const {
    const auto& entity = model_.entity();
    return entity ? QString::fromStdString(entity->baseCurrency.code()) : QString();
}

QString Sidebar::businessID() const {
    const auto& entity = model_.entity();
    return entity ? QString::fromStdString(entity->id) : QString();
}

QString Sidebar::initials() const {
    QStringList names;
    for (const auto& business : model_.business().switcherBusinesses()) {
        names << QString::fromStdString(business.name);
    }
    return businessBadge(businessName(), names);
}

QVariantList Sidebar::businesses() const {
    const QString active = businessID();
    QVariantList list;
    for (const auto& business : model_.business().switcherBusinesses()) {
        const QString id = QString::fromStdString(business.id);
        // With no business open the active ID is empty, and the extra test keeps every row
        // inactive.
        list.append(QVariantMap{{QStringLiteral("id"), id},
                                {QStringLiteral("name"), QString::fromStdString(business.name)},
                                {QStringLiteral("active"), !active.isEmpty() && id == active}});
    }
    return list;
}

QString Sidebar::folded() const {
    const auto stored = preferences_->value(sidebarFoldedKey);
    // A missing value, or one that is not a string, falls back to the default folding. A stored
    // string is used even when empty, so opening every group is remembered.
    if (stored && stored->is_string()) {
        return QString::fromStdString(stored->get<std::string>());
    }
    return QString::fromUtf8(sidebarFoldedDefault.data(),
                             static_cast<qsizetype>(sidebarFoldedDefault.size()));
}

bool Sidebar::expanded(const QString& key, bool mayOpen) const {
    return sidebarGroupExpanded(folded().toStdString(), key.toStdString(), mayOpen);
}

void Sidebar::setExpanded(const QString& key, bool expanded) {
    // Starts from the stored string at each call, so the other groups keep their state.
    const auto next = sidebarFoldedAfter(folded().toStdString(), key.toStdString(), expanded);
    try {
        preferences_->setValue(sidebarFoldedKey, next);
    } catch (const PreferencesError& error) {
        // The group still folds on screen; it just opens again next time.
        Log::note("Folded sidebar groups not kept", LogField::error(error));
    }
    Q_EMIT foldedChanged();
}

void Sidebar::choose(int section) {
    model_.go(static_cast<Section>(section));
}

qint64 Sidebar::count(const QStringList& periodIDs) const {
    std::vector<PeriodRecord> chosen;
    // Goes through the model's periods rather than the given IDs, so an ID listed twice counts
    // once and an unknown one adds nothing.
    for (const auto& period : model_.periods()) {
        if (periodIDs.contains(QString::fromStdString(period.id))) {
            chosen.push_back(period);
        }
    }
    return regularEntryCount(model_, chosen);
}

} // namespace rz
