/*
 * Checks the sidebar from its plain text rules up to finished rows: fold strings, the sources
 * line, badges, place counts, navigation and the digits of its numbers. Pure functions are run
 * over tables of cases, while the other tests build an AppModel on a ModelFixture, on a store
 * filled by the test itself, or on SampleModel. The sidebar follows the model, so a test changes
 * the model and then asks the sidebar again. placeRows() answers at once, but places() and its
 * signal catch up after the event loop has run. The interface locale is global, so tests that
 * affect it finish by clearing it.
 */
#include "theme/Sidebar.h"

#include "../model/AppModelFixture.h"
#include "../model/SampleModel.h"
#include "Documents/DocumentsFacet.h"
#include "Intake/IntakeFacet.h"
#include "model/Places.h"
#include "theme/LanguageStore.h"
#include "theme/PeriodTree.h"
#include "theme/SidebarFilters.h"
#include "theme/SidebarSummary.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace rz {
namespace sidebar_test {

using app_testing::addDocument;
using app_testing::addPeriod;
using app_testing::ModelFixture;
using app_testing::newID;
using sample_model::SampleModel;

// Names the platform's language and region outright, so the expected English texts do not depend
// on the settings of the machine running the tests.
std::unique_ptr<LanguageStore> englishLanguage(std::shared_ptr<Preferences> preferences) {
    return std::make_unique<LanguageStore>(std::move(preferences),
                                           PlatformLanguages{{"en_GB"}, "GB"});
}

// A group is expanded when mayOpen is true and its key is no whole item of the comma-separated
// list. Thus "kindsx" does not fold "kinds", which a plain substring search would get wrong, and
// the empty items in ",,kinds," are passed over.
TEST(SidebarFolds, GroupsReadExpandedOnlyWhileTheyMayOpenAndAreNotFolded) {
    struct Case {
        const char* folded;
        const char* key;
        bool mayOpen;
        bool expanded;
    };
    for (const auto& c : std::vector<Case>{
             {"income,searches", "kinds", true, true},
             {"income,searches", "income", true, false},
             {"income,searches", "kinds", false, false},
             {"", "periods", true, true},
             {",,kinds,", "kinds", true, false},
             {"kinds ,income", "kinds", true, true}, // blanks count
             {"kindsx", "kinds", true, true},
         }) {
        EXPECT_EQ(sidebarGroupExpanded(c.folded, c.key, c.mayOpen), c.expanded)
            << c.folded << " / " << c.key;
    }
}

// Passing expanded as false puts the key into the list and true takes it out. Folding "periods" in
// "searches,,income,searches," drops the empty items and the second "searches", then sorts, giving
// "income,periods,searches". Unfolding the last key leaves an empty string, which reads as nothing
// folded.
TEST(SidebarFolds, AChangeStoresEachKeyOnceSortedWithoutEmptyItems) {
    struct Case {
        const char* folded;
        const char* key;
        bool expanded;
        const char* stored;
    };
    for (const auto& c : std::vector<Case>{
             {"income,searches", "kinds", false, "income,kinds,searches"},
             {"income,searches", "income", true, "searches"},
             {"searches,,income,searches,", "periods", false, "income,periods,searches"},
             {"income", "income", true, ""},
             {"", "kinds", true, ""},
         }) {
        EXPECT_EQ(sidebarFoldedAfter(c.folded, c.key, c.expanded), c.stored)
            << c.folded << " / " << c.key;
    }
}

TEST(SidebarFolds, ThePresenterKeepsFoldsInThePreferencesStartingFromIncomeAndSearches) {
    ModelFixture fixture;
    AppModel model(fixture.services());
    auto language = englishLanguage(fixture.preferences);
    Sidebar sidebar(model, fixture.preferences, *language);
    // Nothing has been stored yet, so these two answers come from the starting folds.
    EXPECT_TRUE(sidebar.expanded(QStringLiteral("kinds"), true));
    EXPECT_FALSE(sidebar.expanded(QStringLiteral("searches"), true));

    QSignalSpy folded(&sidebar, &Sidebar::foldedChanged);
    sidebar.setExpanded(QStringLiteral("kinds"), false);
    sidebar.setExpanded(QStringLiteral("searches"), true);
    EXPECT_EQ(folded.count(), 2);
    // "income" was not touched above, yet it is stored: the first change writes out the starting
    // folds along with the new one. From income and searches, folding kinds and unfolding searches
    // leaves "income,kinds".
    EXPECT_EQ(fixture.preferences->value(sidebarFoldedKey), nlohmann::json("income,kinds"));
    // A second sidebar over the same preferences has to find the folds there, which shows that
    // they do not live in the first object alone.
    Sidebar again(model, fixture.preferences, *language);
    EXPECT_FALSE(again.expanded(QStringLiteral("kinds"), true));
    EXPECT_TRUE(again.expanded(QStringLiteral("searches"), true));
}

TEST(SidebarSourcesLine, ReadsHowLongAgoTheLastIntakeWas) {
    ModelFixture fixture;
    AppModel model(fixture.services());
    // Ages are measured against this one instant, handed to sourcesLine, so cases on a boundary
    // such as 59 seconds do not shift with the clock.
    const Instant now = app_testing::fixedNow();
    EXPECT_EQ(sourcesLine(model, now), QStringLiteral("none yet"));
    // Files added by hand are no source: without one nothing has synced.
    EventRecord added{};
    added.at = now;
    model.intake().setIntakeLog({added});
    EXPECT_EQ(sourcesLine(model, now), QStringLiteral("none yet"));
    // The log is emptied again so that the source alone decides: a source with no intake yet reads
    // as watching, not as synced.
    model.intake().setIntakeLog({});
    model.intake().setSources({SourceRecord{}});
    EXPECT_EQ(sourcesLine(model, now), QStringLiteral("● watching"));

    struct Case {
        std::chrono::seconds ago;
        const char* line;
    };
    using std::chrono::minutes;
    using std::chrono::seconds;
    // Ages round down to whole units: 59 minutes 59 seconds is still 59m, 1439 minutes is 23h, and
    // nine days plus 1439 minutes is 9d. A negative age, from an intake stamped later than now,
    // reads as just now instead of showing a minus sign.
    for (const auto& c : std::vector<Case>{
             {seconds(-300), "● synced just now"},
             {seconds(59), "● synced just now"},
             {minutes(1), "● synced 1m ago"},
             {minutes(59) + seconds(59), "● synced 59m ago"},
             {minutes(60), "● synced 1h ago"},
             {minutes(1439), "● synced 23h ago"},
             {minutes(1440), "● synced 1d ago"},
             {minutes(1440 * 9 + 1439), "● synced 9d ago"},
         }) {
        EventRecord newest{};
        newest.at = now - c.ago;
        EventRecord older{};
        // The second entry is 30 days old and the log runs newest first. If the line were taken
        // from this entry, it would read 30d, which no case expects.
        older.at = now - minutes(1440 * 30);
        model.intake().setIntakeLog({newest, older});
        EXPECT_EQ(sourcesLine(model, now), QString::fromUtf8(c.line)) << c.ago.count();
    }
}

// States are piled up and never reset: the mailbox stays when progress arrives, and the progress
// stays when the error arrives. Each step therefore shows the new state outranking those already
// there.
TEST(SidebarSourcesGlyph, ErrorsComeBeforeProgressAndProgressBeforeWatching) {
    ModelFixture fixture;
    AppModel model(fixture.services());
    EXPECT_EQ(sourcesGlyph(model), SourcesGlyph::none);
    // A mailbox counts as a source here even though setSources was not called.
    model.intake().setMailboxes({SourceRecord{}});
    EXPECT_EQ(sourcesGlyph(model), SourcesGlyph::synced);
    model.intake().setMailProgress({{QStringLiteral("a"), QStringLiteral("3 of 9")}});
    EXPECT_EQ(sourcesGlyph(model), SourcesGlyph::syncing);
    model.intake().setMailErrors({{QStringLiteral("a"), QStringLiteral("refused")}});
    EXPECT_EQ(sourcesGlyph(model), SourcesGlyph::attention);
}

// Words part at ordinary spaces alone, so a tab or a no-break space leaves "atelier nord" as one
// word with the initial A. Leading and repeated spaces make no empty words: "  la   petite  maison
// " gives LP, and the third word is ignored. A letter is what a reader sees as one character, so
// the flag, made of two code points, is kept whole.
TEST(BusinessInitials, TakeTheFirstLettersOfTheFirstTwoBlankSeparatedWords) {
    struct Case {
        const char* name;
        const char* initials;
    };
    for (const auto& c : std::vector<Case>{
             {"Stonebay", "S"},
             {"atelier nord", "AN"},
             {"  la   petite  maison ", "LP"},
             {"élan vital", "ÉV"},
             {"e\u0301lan vital", "E\u0301V"}, // a combining accent stays with its letter
             {"   ", ""},
             {"", ""},
             {"atelier\tnord", "A"},
             {"atelier\u00a0nord", "A"},
             {"🇲🇦 souk", "🇲🇦S"},
         }) {
        EXPECT_EQ(businessInitials(QString::fromUtf8(c.name)), QString::fromUtf8(c.initials))
            << c.name;
    }
}

// Two businesses of one store never wear the same badge.
TEST(BusinessInitials, BusinessesWithTheSameInitialsAreToldApart) {
    // Stone Bay and Sable Blanc both shorten to SB, so each takes one more letter from its first
    // word, giving STB and SAB. Atelier Nord clashes with neither and keeps AN.
    const QStringList store{QStringLiteral("Stone Bay"), QStringLiteral("Sable Blanc"),
                            QStringLiteral("Atelier Nord")};
    EXPECT_EQ(businessBadge(QStringLiteral("Stone Bay"), store), QStringLiteral("STB"));
    EXPECT_EQ(businessBadge(QStringLiteral("Sable Blanc"), store), QStringLiteral("SAB"));
    EXPECT_EQ(businessBadge(QStringLiteral("Atelier Nord"), store), QStringLiteral("AN"));
    // The list holds the business itself, which must not count as a clash with its own initials.
    EXPECT_EQ(businessBadge(QStringLiteral("Stone Bay"), {QStringLiteral("Stone Bay")}),
              QStringLiteral("SB"));
    // Both names shorten to S, and a one-word name also grows by its second letter. The business
    // asked about need not be in the list.
    EXPECT_EQ(businessBadge(QStringLiteral("Souk"), {QStringLiteral("Sable")}),
              QStringLiteral("SO"));
}

// A model over a store whose periods and entries the test writes itself.
struct SidebarOverStore : ModelFixture {
    // The sidebar is built from the model and the language. Members are destroyed in reverse
    // order, so declaring it last makes it go first, while both still exist. All three stay empty
    // until open() is called.
    std::optional<AppModel> model;
    std::unique_ptr<LanguageStore> language;
    std::optional<Sidebar> sidebar;

    // Fills the store before the model opens it, so the first reading already holds the test's
    // records. It has to run before row() or any direct use of the members, which dereference them
    // unchecked.
    void open(const std::function<void(Store&, const EntityRecord&)>& fill) {
        const auto folder = makeStore("Books", fill);
        model.emplace(services());
        model->open(folder);
        language = englishLanguage(preferences);
        sidebar.emplace(*model, preferences, *language);
    }
    // Finds the row by section and not by index, so callers do not depend on the sidebar's order.
    // A missing section records a failure and yields a default row, which lets the test run on to
    // its other checks.
    Sidebar::PlaceRow row(Section section) const {
        for (const auto& row : sidebar->placeRows()) {
            if (row.section == section) {
                return row;
            }
        }
        ADD_FAILURE() << "no place row";
        return {};
    }
};

// Files a document under a ledger number of the period, in one write so the
// store's rule that an approved document has both holds.
void fileIn(Store& store, const std::string& documentID, int period, const std::string& ledgerNo,
            DocumentRecord::Status status = DocumentRecord::Status::approved) {
    store.writer().write([&](Connection& db) {
        // The period is named by the number that was given to addPeriod, and newID turns that
        // number into the same id.
        db.execute("UPDATE document SET status = ?, period_id = ?, ledger_no = ? WHERE id = ?",
                   {std::string(toRaw(status)), newID(period), ledgerNo, documentID});
    });
}

// The places read the store (the month's entries): a burst of model signals
// reads and tells them once, after it, and only when they differ.
TEST(SidebarPlaces, AreToldOnceAfterABurstAndOnlyWhenTheyDiffer) {
    SidebarOverStore books;
    books.open([](Store& store, const EntityRecord& entity) {
        addPeriod(store, entity, 1, "2026-10-01", "2026-10-31", PeriodRecord::Status::open);
    });
    // Made after open(), so signals sent while the store was being opened are not counted.
    QSignalSpy told(&*books.sidebar, &Sidebar::placesChanged);
    // Reads places(), the list last told, and not placeRows(), which is worked out on the spot.
    // That is why the ledger can still read as unselected after go() until the events have been
    // processed.
    const auto selected = [&](Section section) {
        for (const QVariant& place : books.sidebar->places()) {
            const QVariantMap map = place.toMap();
            if (map[QStringLiteral("section")].toInt() == static_cast<int>(section)) {
                return map[QStringLiteral("selected")].toBool();
            }
        }
        return false;
    };
    books.model->reload();
    books.model->reload();
    // Runs the work put off by the two reloads. It compares the places with those told before and
    // finds no difference to tell.
    QCoreApplication::processEvents();
    EXPECT_EQ(told.count(), 0) << "nothing a place shows changed";

    // The section change and the reload both signal, but they fall into one burst and so must
    // bring a single placesChanged.
    books.model->go(Section::ledger);
    books.model->reload();
    EXPECT_FALSE(selected(Section::ledger)) << "told after the burst";
    QCoreApplication::processEvents();
    EXPECT_EQ(told.count(), 1);
    EXPECT_TRUE(selected(Section::ledger));
}

TEST(SidebarPlaces, WithoutAnOpenPeriodTheLedgerCountIsEmptyAndHandOverNamesTheOneShown) {
    SidebarOverStore books;
    books.open([](Store& store, const EntityRecord& entity) {
        addPeriod(store, entity, 1, "2026-06-01", "2026-06-30", PeriodRecord::Status::closed);
    });
    // The one period is closed, so there is no open month to name or count. The text is empty and
    // not a zero.
    EXPECT_EQ(books.row(Section::ledger).count, QString());
    // The hand-over names the period it would hand over: the one chosen.
    books.model->setSelectedPeriodID(QString::fromStdString(newID(1)));
    EXPECT_EQ(books.row(Section::handOver).count, QStringLiteral("Jun"));
    // With no period chosen the hand-over would fall back to the open one, and there is none here
    // either.
    books.model->setSelectedPeriodID({});
    EXPECT_EQ(books.row(Section::handOver).count, QString());
    EXPECT_EQ(books.row(Section::review).count, QString()) << "an empty queue shows no count";
    // Unlike the review queue, the library does write its zero.
    EXPECT_EQ(books.row(Section::library).count, QStringLiteral("0"));
}

TEST(SidebarPlaces, TheOpenPeriodGivesItsMonthAbbreviationAndApprovedEntries) {
    SidebarOverStore books;
    books.open([](Store& store, const EntityRecord& entity) {
        using enum DocumentRecord::Kind;
        using enum DocumentRecord::OriginKind;
        addPeriod(store, entity, 1, "2026-06-01", "2026-06-30", PeriodRecord::Status::open);
        addPeriod(store, entity, 2, "2026-07-01", "2026-07-31", PeriodRecord::Status::closed);
        // Documents 10 to 12 get the numbers 2026-06-001 to 2026-06-003. These are the three
        // approved entries the ledger count should find.
        for (int n = 10; n < 13; ++n) {
            fileIn(store, addDocument(store, entity, n, receipt, manual), 1,
                   "2026-06-00" + std::to_string(n - 9));
        }
        // Sent back to review: it keeps its number but is not approved.
        fileIn(store, addDocument(store, entity, 13, receipt, manual), 1, "2026-06-004",
               DocumentRecord::Status::needsReview);
        // An approved entry of another period, which must not raise the open month's count to 4.
        fileIn(store, addDocument(store, entity, 14, receipt, manual), 2, "2026-07-001");
    });
    EXPECT_EQ(books.row(Section::ledger).count, QStringLiteral("Jun · 3"));
    EXPECT_EQ(books.row(Section::handOver).count, QStringLiteral("Jun"));
    // The hand-over follows the period shown, as its screen does; the
    // ledger's count stays the open month's.
    books.model->setSelectedPeriodID(QString::fromStdString(newID(2)));
    EXPECT_EQ(books.row(Section::handOver).count, QStringLiteral("Jul"));
    EXPECT_EQ(books.row(Section::ledger).count, QStringLiteral("Jun · 3"));
    // Clearing the choice sends the hand-over back to the open month, June, which the French check
    // below relies on.
    books.model->setSelectedPeriodID({});
    const auto review = books.row(Section::review);
    EXPECT_EQ(review.count, QString::number(books.model->review().size()));
    EXPECT_TRUE(review.prominent);

    books.language->chooseLanguage(QStringLiteral("fr"));
    // June and July differ in French only past their third letter.
    EXPECT_EQ(books.row(Section::handOver).count, QStringLiteral("juin"));
    Interface::setLocale(nullptr);
}

// A supplement is approved and belongs to a period just like a regular entry; what sets it apart
// is the S in its ledger number, as in 2026-06-S001. June holds one of each and counts 1, July
// holds a lone supplement and counts 0, and both together give 1.
TEST(SidebarPlaces, CountTheRegularEntriesOfPeriodsLeavingSupplementsOut) {
    SidebarOverStore books;
    books.open([](Store& store, const EntityRecord& entity) {
        using enum DocumentRecord::Kind;
        using enum DocumentRecord::OriginKind;
        addPeriod(store, entity, 1, "2026-06-01", "2026-06-30", PeriodRecord::Status::closed);
        addPeriod(store, entity, 2, "2026-07-01", "2026-07-31", PeriodRecord::Status::closed);
        fileIn(store, addDocument(store, entity, 10, receipt, manual), 1, "2026-06-001");
        fileIn(store, addDocument(store, entity, 11, receipt, manual), 1, "2026-06-S001");
        fileIn(store, addDocument(store, entity, 12, receipt, manual), 2, "2026-07-S001");
    });
    const auto june = QString::fromStdString(newID(1));
    const auto july = QString::fromStdString(newID(2));
    EXPECT_EQ(books.sidebar->count({june}), 1);
    EXPECT_EQ(books.sidebar->count({july}), 0) << "supplements only";
    EXPECT_EQ(books.sidebar->count({june, july}), 1);
    // An empty list of periods counts nothing. It does not stand for all periods, which would give
    // 1 here.
    EXPECT_EQ(books.sidebar->count({}), 0);
}

TEST(SidebarPlaces, AllDocumentsIsSelectedOnlyWithoutKindOrSearch) {
    SidebarOverStore books;
    books.open({});
    books.model->go(Section::library);
    EXPECT_TRUE(books.row(Section::library).selected);
    books.model->documents().setSearch(QStringLiteral("taxi"));
    EXPECT_FALSE(books.row(Section::library).selected);
    // The search is cleared first, so that the kind alone is what takes the selection away next.
    books.model->documents().setSearch({});
    books.model->documents().setLibraryKind(DocumentRecord::Kind::receipt);
    EXPECT_FALSE(books.row(Section::library).selected);
    // The library is already the section shown, so this is no change of section: choosing its row
    // has to drop the kind filter by itself.
    books.sidebar->choose(static_cast<int>(Section::library));
    EXPECT_TRUE(books.row(Section::library).selected);
}

// places() gives the menu's order, and the sidebar moves statistics up behind the ledger, pushing
// sources and hand-over down by one. Code that picks sidebar rows by index depends on the second
// order.
TEST(SidebarPlaces, TheSidebarListsStatisticsFourthWhileTheMenuListsItSixth) {
    const std::vector<Section> menu{Section::review,  Section::library,  Section::ledger,
                                    Section::sources, Section::handOver, Section::statistics};
    std::vector<Section> listed;
    for (const auto& place : places()) {
        listed.push_back(place.section);
    }
    EXPECT_EQ(listed, menu);

    ModelFixture fixture;
    AppModel model(fixture.services());
    auto language = englishLanguage(fixture.preferences);
    Sidebar sidebar(model, fixture.preferences, *language);
    std::vector<Section> shown;
    for (const auto& row : sidebar.placeRows()) {
        shown.push_back(row.section);
    }
    EXPECT_EQ(shown,
              (std::vector<Section>{Section::review, Section::library, Section::ledger,
                                    Section::statistics, Section::sources, Section::handOver}));
}

// Periods are numbered from 1, newest first. For closed, open, open with nothing selected, the
// newest is closed, so number 2, the newest open one, is chosen. With two closed periods it falls
// back to number 1, and with no periods the selection stays empty.
TEST(SidebarNavigation, TheLedgerKeepsTheSelectedPeriodElseTheNewestOpenElseTheNewest) {
    struct Case {
        std::vector<PeriodRecord::Status> periods; // newest first
        int selected;                              // 0: none
        int chosen;                                // 0: none
    };
    using enum PeriodRecord::Status;
    for (const auto& c : std::vector<Case>{
             {{closed, open, open}, 0, 2},
             {{closed, closed}, 0, 1},
             {{open, closed}, 2, 2}, // a closed period already selected stays
             {{}, 0, 0},
         }) {
        SidebarOverStore books;
        books.open([&](Store& store, const EntityRecord& entity) {
            // Later months first, so the newest comes first in the model.
            for (std::size_t i = 0; i < c.periods.size(); ++i) {
                // Index 0 becomes September with id 1 and index 1 becomes August with id 2, so a
                // higher number means an older period.
                const int month = 9 - static_cast<int>(i);
                char start[32];
                char end[32];
                std::snprintf(start, sizeof start, "2026-%02d-01", month);
                // Day 28 exists in all months, so no table of month lengths is needed.
                std::snprintf(end, sizeof end, "2026-%02d-28", month);
                addPeriod(store, entity, static_cast<int>(i) + 1, start, end, c.periods[i]);
            }
        });
        // Starts in another section, so that going to the ledger is a real change.
        books.model->setSection(Section::review);
        books.model->setSelectedPeriodID(c.selected ? QString::fromStdString(newID(c.selected))
                                                    : QString());
        books.model->go(Section::ledger);
        EXPECT_EQ(books.model->section(), Section::ledger);
        EXPECT_EQ(books.model->selectedPeriodID(),
                  c.chosen ? QString::fromStdString(newID(c.chosen)) : QString())
            << c.periods.size() << " periods, selected " << c.selected;
    }
}

TEST(SidebarNavigation, GoingToTheShownSectionTellsNoOneAndReviewClearsTheSearch) {
    ModelFixture fixture;
    AppModel model(fixture.services());
    // Set before the spy is made, so the count below starts at zero with sources already shown.
    model.setSection(Section::sources);
    QSignalSpy section(&model, &AppModel::sectionChanged);
    model.go(Section::sources);
    EXPECT_EQ(section.count(), 0);
    model.documents().setSearch(QStringLiteral("taxi"));
    model.go(Section::review);
    EXPECT_EQ(model.documents().search(), QString());
    // One signal for both calls to go(): the move to review sent it, and the call for the section
    // already shown sent none.
    EXPECT_EQ(section.count(), 1);
}

// The store ends up with three businesses: the fixture's own, a twin renamed to match it, and an
// archived one. The archived one is left out of the list until it becomes the active business,
// because the switcher must still be able to show where the user is.
TEST(SidebarBusinesses, TheSwitcherOffersAnArchivedBusinessOnlyWhileItIsTheActiveOne) {
    SidebarOverStore books;
    std::string archivedID;
    books.open([&](Store& store, const EntityRecord&) {
        const auto twin = Business::add(
            store,
            {"Atelier Sud", std::nullopt, "FR", Currency::eur(), false, std::nullopt, 1, "en"},
            app_testing::fixedNow());
        // Renamed to the first one's name: the mark follows the id, not the name.
        store.writer().write([&](Connection& db) {
            db.execute("UPDATE entity SET name = 'Atelier Nord' WHERE id = ?", {twin.id});
        });
        archivedID = Business::add(store,
                                   {"Old Shop", std::nullopt, "FR", Currency::eur(), false,
                                    std::nullopt, 1, "en"},
                                   app_testing::fixedNow())
                         .id;
        store.writer().write([&](Connection& db) {
            db.execute("UPDATE entity SET archived = 1 WHERE id = ?", {archivedID});
        });
    });
    // Keeps the name and the active mark together, since with two equal names the mark is what
    // tells the entries apart.
    const auto listed = [&] {
        std::vector<std::pair<QString, bool>> names;
        for (const auto& business : books.sidebar->businesses()) {
            const auto map = business.toMap();
            names.emplace_back(map.value(QStringLiteral("name")).toString(),
                               map.value(QStringLiteral("active")).toBool());
        }
        return names;
    };
    using Listed = std::vector<std::pair<QString, bool>>;
    EXPECT_EQ(listed(), (Listed{{QStringLiteral("Atelier Nord"), true},
                                {QStringLiteral("Atelier Nord"), false}}));

    // The active business is changed in the store, and the reload makes the model take it up.
    books.model->store()->setActiveEntity(archivedID);
    books.model->reload();
    // The mark has moved off the first Atelier Nord, and the archived shop is now listed last.
    EXPECT_EQ(listed(), (Listed{{QStringLiteral("Atelier Nord"), false},
                                {QStringLiteral("Atelier Nord"), false},
                                {QStringLiteral("Old Shop"), true}}));
    EXPECT_EQ(books.sidebar->initials(), QStringLiteral("OS"));
}

TEST(SidebarOverSample, CountsTheSampleBusinessAsItsStoreHoldsIt) {
    SampleModel sample;
    // The language gets preferences of its own, apart from the sample's, so nothing stored with
    // the sample can change the language expected here.
    auto language = englishLanguage(std::make_shared<MemoryPreferences>());
    Sidebar sidebar(sample.model, sample.model.services().preferences, *language);
    const auto open = sidebarOpenPeriod(sample.model.periods());
    // The period is dereferenced below, so the test has to stop here when none is open.
    ASSERT_TRUE(open);
    const auto approved = sample.store().writer().read([&](Connection& db) {
        // An SQL count gives a row even when nothing matches, so the fetched value can be
        // dereferenced directly.
        return *db.fetchValue<std::int64_t>(
            "SELECT count(*) FROM document WHERE period_id = ? AND status = 'approved'",
            {open->id});
    });
    const auto months = language->monthAbbreviations();
    // Months count from 1 and the list from 0, so June, month 6, is found at index 5.
    const auto month = months.at(static_cast<int>(open->startDate.month() - 1));
    const auto rows = sidebar.placeRows();
    // Rows are picked by their place in the sidebar: index 1 is the library, 2 the ledger and 5
    // the hand-over.
    EXPECT_EQ(rows.at(2).count, month + QStringLiteral(" · ") + QString::number(approved));
    EXPECT_EQ(rows.at(5).count, month);
    // The expected text comes from the British locale, which groups thousands: 1234 documents
    // would read "1,234".
    EXPECT_EQ(rows.at(1).count,
              QLocale(QStringLiteral("en_GB"))
                  .toString(static_cast<qlonglong>(sample.model.documentCount())));
    EXPECT_EQ(sidebar.businessName(), QString::fromStdString(sample.model.entity()->name));
    const auto businesses = sidebar.businesses();
    // Stops the test on an empty list, on which front() must not be called.
    ASSERT_EQ(businesses.size(), 1);
    EXPECT_TRUE(businesses.front().toMap().value(QStringLiteral("active")).toBool());
}

// Every number the sidebar shows, in one list.
QStringList sidebarNumbers(AppModel& model, const Sidebar& sidebar) {
    QStringList numbers;
    for (const auto& row : sidebar.placeRows())
        numbers << row.count;
    for (const auto& row : sidebarKindRows(model))
        numbers << row.count;
    for (const auto& row : sidebarIncomeRows(model))
        numbers << row.count;
    // A period's label is taken along with its count, so digits within the label are held to the
    // same rule.
    for (const auto& line : periodTreeLines(model))
        numbers << line.label << line.count;
    const auto card = sidebarSummary(model);
    numbers << card.expenses << card.income;
    return numbers;
}

// Takes the zero of a digit set and tests for that character and the nine after it, since Unicode
// lists the digits of a set in a row. An empty text has no digit and gives false.
bool hasDigitIn(const QString& text, char16_t zero) {
    return std::any_of(text.begin(), text.end(),
                       [zero](QChar c) { return c.unicode() >= zero && c.unicode() <= zero + 9; });
}

// One column never mixes "١٣" with "8": every number follows the interface's
// digits switch.
TEST(SidebarOverSample, EveryNumberIsWrittenInTheInterfacesDigits) {
    SampleModel sample;
    auto preferences = std::make_shared<MemoryPreferences>();
    LanguageStore language(preferences, PlatformLanguages{{"ar_MA"}, "MA"});
    // The kind, income, period and summary functions take the model and no language, so the
    // interface locale is pointed at this LanguageStore. The function asks for the identifier anew
    // at each call, which lets the switch made in the loop take effect.
    Interface::setLocale([&language] { return language.localeIdentifier(); });
    Sidebar sidebar(sample.model, preferences, language);
    // Both settings run over the same sidebar, so the numbers have to follow the switch without
    // anything being rebuilt.
    for (const bool arabicIndic : {true, false}) {
        SCOPED_TRACE(arabicIndic ? "Arabic-Indic digits" : "ASCII digits");
        language.setArabicIndicDigits(arabicIndic);
        const QStringList numbers = sidebarNumbers(sample.model, sidebar);
        const char16_t shown = arabicIndic ? u'\u0660' : u'0';
        const char16_t never = arabicIndic ? u'0' : u'\u0660';
        // Some number must show a digit of the expected set, otherwise a list of empty texts would
        // pass the check that follows.
        EXPECT_TRUE(std::any_of(numbers.begin(), numbers.end(),
                                [&](const QString& text) { return hasDigitIn(text, shown); }));
        for (const QString& text : numbers)
            EXPECT_FALSE(hasDigitIn(text, never)) << text.toStdString();
    }
    // The locale function refers to the local language object, so it has to be removed before that
    // object is destroyed.
    Interface::setLocale(nullptr);
}

} // namespace sidebar_test
} // namespace rz
