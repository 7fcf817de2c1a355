#pragma once

// moc reads the declarations below without the engine's headers.
#ifndef Q_MOC_RUN
#include "core/Instant.h"
#include "model/ModelTypes.h"
#include "records/PeriodRecord.h"
#endif
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

class AppModel;

class LanguageStore;
class Preferences;

// Where the sidebar keeps the keys of its folded filter groups.
inline constexpr std::string_view sidebarFoldedKey = "Rizozazez.sidebar.folded";
// The groups folded until the user folds or opens one.
inline constexpr std::string_view sidebarFoldedDefault = "income,searches";

// Whether the filter group `key` shows expanded: only while it may open and
// is not among the comma-separated keys of `folded` (compared exactly).
bool sidebarGroupExpanded(std::string_view folded, std::string_view key, bool mayOpen);
// `folded` after the group `key` was expanded or folded: each key once,
// sorted, joined with "," and without empty items.
std::string sidebarFoldedAfter(std::string_view folded, std::string_view key, bool expanded);

// The first open period of `periods` (kept newest first), if any.
std::optional<PeriodRecord> sidebarOpenPeriod(const std::vector<PeriodRecord>& periods);
// The regular entries of the periods: those whose ledger number is not a
// supplement's ("-S"); an entry without a number counts.
std::int64_t regularEntryCount(AppModel& model, const std::vector<PeriodRecord>& periods);
// The Ledger place's count: the open period's month abbreviation, " · " and
// its approved entries; empty without an open period. `months` holds the
// twelve abbreviations of the interface language, January first.
QString ledgerPlaceCount(AppModel& model, const QStringList& months);
// The Hand to Accountant place's count: the open period's month abbreviation.
QString handOverPlaceCount(const AppModel& model, const QStringList& months);

// The state of the mail sources beside the Sources place.
enum class SourcesGlyph { none, attention, syncing, synced };
SourcesGlyph sourcesGlyph(const AppModel& model);
// The status of intake and sources under the summary: how long ago the last
// intake event was, "● watching", or "none yet".
QString sourcesLine(const AppModel& model, Instant now);
// What that status rests on, for every view that words it: no mailbox or
// folder; sources but nothing taken in yet; or how long ago the last intake
// event was, in whole minutes (truncated toward zero, so an event dated ahead
// is just now), hours or days.
struct SourcesAge {
    enum class Kind { noSource, watching, justNow, minutes, hours, days };
    Kind kind = Kind::noSource;
    long long count = 0;
};
SourcesAge sourcesAge(const AppModel& model, Instant now);

// The first `count` characters of `text`, a base letter and its marks
// counting as one.
QString leadingCharacters(const QString& text, int count);
// A business's badge: the first characters of its first two words (split at
// blanks only), in upper case.
QString businessInitials(const QString& name);
// The business card's badge: the initials, unless another business of the
// store (one of `others`, its name included or not) has the same ones; then
// the first word's first two letters and the second word's first.
QString businessBadge(const QString& name, const QStringList& others);

// What the main sidebar shows, from the model, for the sidebar's QML: the
// places with their counts, the business card and its switcher, the sources
// line, and the folded filter groups kept in this computer's preferences.
class Sidebar : public QObject {
    Q_OBJECT
    // One map per place in the sidebar's order: section, title, selected,
    // count (text, empty for none), prominent, glyph (places with a glyph).
    // Told once after a burst of model changes and only when they differ:
    // the counts read the store, and a repeater makes every row again when
    // told.
    Q_PROPERTY(QVariantList places READ places NOTIFY placesChanged)
    Q_PROPERTY(int sourcesGlyph READ sourcesGlyphValue NOTIFY changed)
    Q_PROPERTY(QString sourcesLine READ sourcesLineText NOTIFY changed)
    Q_PROPERTY(QString businessName READ businessName NOTIFY changed)
    Q_PROPERTY(QString businessID READ businessID NOTIFY changed)
    // The active business's base currency code; empty without one.
    Q_PROPERTY(QString businessCurrency READ businessCurrency NOTIFY changed)
    Q_PROPERTY(QString initials READ initials NOTIFY changed)
    // One map per business the switcher offers: id, name, active.
    Q_PROPERTY(QVariantList businesses READ businesses NOTIFY changed)
    Q_PROPERTY(QString folded READ folded NOTIFY foldedChanged)

public:
    Sidebar(AppModel& model, std::shared_ptr<Preferences> preferences, LanguageStore& language,
            QObject* parent = nullptr);

    QVariantList places() const { return places_; }
    int sourcesGlyphValue() const { return static_cast<int>(sourcesGlyph(model_)); }
    QString sourcesLineText() const;
    QString businessName() const;
    QString businessID() const;
    QString businessCurrency() const;
    QString initials() const;
    QVariantList businesses() const;
    QString folded() const;

    Q_INVOKABLE bool expanded(const QString& key, bool mayOpen) const;
    Q_INVOKABLE void setExpanded(const QString& key, bool expanded);
    // A place row was clicked.
    Q_INVOKABLE void choose(int section);
    // The period-grouped entry count of the periods with these ids.
    Q_INVOKABLE qint64 count(const QStringList& periodIDs) const;

    // The sidebar's rows, for tests: their section, title and count.
    struct PlaceRow {
        Section section;
        QString title;
        bool selected = false;
        QString count;
        bool prominent = false;
    };
    std::vector<PlaceRow> placeRows() const;

Q_SIGNALS:
    void changed();
    void foldedChanged();
    void placesChanged();

private:
    void modelChanged();
    QVariantList placesNow() const;
    QVariantList places_;
    bool placesPending_ = false;
    AppModel& model_;
    std::shared_ptr<Preferences> preferences_;
    LanguageStore& language_;
};

} // namespace rz
