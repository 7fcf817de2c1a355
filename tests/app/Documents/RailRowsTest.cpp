/*
 * Checks what the navigation rail shows and does, using a sample model backed by a store. The
 * first tests set facts on the model and call free functions that turn it into rows, counts, a
 * sources line and totals. Further on come the functions behind choosing a row, which write the
 * section, period and search back to the model. The last test runs RailRows, which reads the model
 * for a view, and counts its signals across reloads. The open period drives the ledger count, the
 * totals and where the ledger opens, so several tests close every period to see what is left.
 */
#include "Documents/RailRows.h"

#include "Documents/DocumentsFacet.h"
#include "HandOver/HandOverFacet.h"
#include "Income/IncomeFacet.h"
#include "Intake/IntakeFacet.h"
#include "Ledger/LedgerFacet.h"
#include "app/model/SampleModel.h"
#include "core/Localized.h"
#include "store/Business.h"
#include "theme/LanguageStore.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace rz {
namespace rail_rows_test {

using sample_model::SampleModel;
using std::chrono::minutes;
using std::chrono::seconds;

// The sample is a member, so every test gets a fresh one. It is built before SetUp runs, so the
// language store is installed only after the model exists.
class RailRowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        LanguageStore::installShared(std::make_unique<LanguageStore>(
            std::make_shared<MemoryPreferences>(), PlatformLanguages{{"en_GB"}, "GB"}));
    }
    void TearDown() override {
        // Tests here switch to other languages, so English is put back for whatever runs next in
        // the process.
        Interface::setLocale([] { return std::string("en"); });
    }

    // The callback keeps the pointer and not a copy of the text, so pass a string literal or
    // something else that outlives it.
    static void speak(const char* locale) {
        Interface::setLocale([locale] { return std::string(locale); });
    }
    // Rows are found by key, not by position. A missing key fails the test and gives back an empty
    // row, so the caller can still go on comparing.
    RailPlace place(const QString& key) {
        for (const RailPlace& row : railPlaces(sample.model)) {
            if (row.key == key) {
                return row;
            }
        }
        ADD_FAILURE() << key.toStdString();
        return {};
    }
    // Returns a copy of the first open period in the model's order, or nothing once all are
    // closed; callers check before reading it.
    std::optional<PeriodRecord> openPeriod() const {
        for (const PeriodRecord& period : sample.model.periods()) {
            if (period.status == PeriodRecord::Status::open) {
                return period;
            }
        }
        return std::nullopt;
    }

    SampleModel sample;
};

TEST_F(RailRowsTest, PlacesAreSelectedAndRuledAsTheSectionLibraryAndSearchSay) {
    AppModel& model = sample.model;
    // The two flags are the expected selected state of Needs review and All documents.
    struct Case {
        const char* name;
        std::optional<Section> section;
        std::optional<DocumentRecord::Kind> kind;
        const char* search;
        bool review;
        bool library;
    };
    // All documents counts as current only in the library, with no kind and an entirely empty
    // search. A search of two spaces already takes that away, although the list's title treats
    // such a search as none.
    for (const Case& c : std::vector<Case>{
             {"review", Section::review, std::nullopt, "", true, false},
             {"every document", Section::library, std::nullopt, "", false, true},
             {"one kind", Section::library, DocumentRecord::Kind::invoice, "", false, false},
             {"a search", Section::library, std::nullopt, "vendor:acme", false, false},
             {"a search of spaces", Section::library, std::nullopt, "  ", false, false},
             {"the ledger", Section::ledger, std::nullopt, "", false, false},
             {"statistics", Section::statistics, std::nullopt, "", false, false},
             {"no section", std::nullopt, std::nullopt, "", false, false},
         }) {
        model.setSection(c.section);
        model.documents().setLibraryKind(c.kind);
        model.documents().setSearch(QString::fromUtf8(c.search));
        const auto places = railPlaces(model);
        // The checks below index by position, in the order review, library, ledger, statistics, so
        // a wrong size must stop the test.
        ASSERT_EQ(places.size(), 4u);
        EXPECT_EQ(places[0].title, QStringLiteral("Needs review"));
        EXPECT_EQ(places[0].selected, c.review) << c.name;
        // Needs review never has a rule, while All documents carries one exactly when it is not
        // selected.
        EXPECT_FALSE(places[0].underline) << c.name;
        EXPECT_EQ(places[1].title, QStringLiteral("All documents"));
        EXPECT_EQ(places[1].selected, c.library) << c.name;
        EXPECT_EQ(places[1].underline, !c.library) << c.name;
        // Ledger and Statistics never look current, and always carry a rule.
        for (const RailPlace& other : {places[2], places[3]}) {
            EXPECT_FALSE(other.selected) << c.name;
            EXPECT_TRUE(other.underline) << c.name;
        }
    }
}

TEST_F(RailRowsTest, EveryCountGroupsItsDigits) {
    AppModel& model = sample.model;
    model.setDocumentCount(1234);
    // Only invoices are in the map, which leaves the next kind without an entry for the check of 0
    // below.
    model.setKindCounts({{DocumentRecord::Kind::invoice, 1234}});
    // Fills the queue with 1234 copies of one sample item, so the sample's queue must hold at
    // least one to copy.
    model.setReview(AppModel::ReviewItems(1234, model.review().front()));
    EXPECT_EQ(place(QStringLiteral("library")).count, QStringLiteral("1,234"));
    EXPECT_EQ(place(QStringLiteral("review")).count, QStringLiteral("1,234"));
    const auto kinds = sidebarKindRows(model);
    ASSERT_EQ(kinds.size(), 4u);
    EXPECT_EQ(kinds[0].title, QStringLiteral("Invoices"));
    EXPECT_EQ(kinds[0].count, QStringLiteral("1,234"));
    // A kind without documents reads 0.
    EXPECT_EQ(kinds[1].count, QStringLiteral("0"));
    // Statistics has nothing to count, so its text is empty rather than 0.
    EXPECT_EQ(place(QStringLiteral("statistics")).count, QString());
}

TEST_F(RailRowsTest, TheLedgerCountIsTheOpenMonthCutToThreeCharactersAndItsApprovedEntries) {
    const auto open = openPeriod();
    ASSERT_TRUE(open);
    const auto entries = sample.model.ledger().entries(QString::fromStdString(open->id));
    // Only approved entries count here, unlike the period rows, which show the number of all
    // entries in an open month.
    const auto approved = std::count_if(entries.begin(), entries.end(), [](const auto& entry) {
        return entry.status == DocumentRecord::Status::approved;
    });
    // The expected month names below are October's, so the sample's open period has to start in
    // that month.
    ASSERT_EQ(open->startDate.month(), 10);
    struct Case {
        const char* locale;
        const char* month;
    };
    // Each name is the first three characters of the month in that language: octobre gives oct and
    // أكتوبر gives أكت. The count beside it is written with the locale's digits.
    for (const Case& c : std::vector<Case>{{"en", "Oct"}, {"fr", "oct"}, {"ar", "أكت"}}) {
        speak(c.locale);
        EXPECT_EQ(railLedgerCount(sample.model),
                  QString::fromUtf8(c.month) + QStringLiteral(" · ") +
                      QString::fromStdString(Interface::digits(std::to_string(approved))))
            << c.locale;
    }
    speak("en");
    auto closed = sample.model.periods();
    for (PeriodRecord& period : closed) {
        period.status = PeriodRecord::Status::closed;
    }
    sample.model.setPeriods(closed);
    // With no period open there is no month to name, so the whole text is empty and no count is
    // left standing alone.
    EXPECT_EQ(railLedgerCount(sample.model), QString());
}

TEST_F(RailRowsTest, TheInvoiceCountSaysHowManyAreLateWhenAnyIs) {
    InvoiceItem sent;
    sent.invoice.status = IssuedInvoiceRecord::Status::sent;
    // Late by the invoices' own rule: 32 days past due, whether or not the
    // overdue check has stored it yet.
    InvoiceItem overdue = sent;
    // The status stays sent, so only the date can make this item late.
    overdue.invoice.dueDate = LocalDate::fromDayNumber(sample.model.today().dayNumber() - 32);
    // Due today is not late yet, which is why the first case reads a plain 5.
    sent.invoice.dueDate = sample.model.today();
    struct Case {
        const char* locale;
        int late;
        const char* count;
    };
    for (const Case& c :
         std::vector<Case>{{"en", 0, "5"}, {"en", 2, "5 · 2 late"}, {"fr", 2, "5 · 2 en retard"}}) {
        speak(c.locale);
        std::vector<InvoiceItem> invoices(5, sent);
        // Late items replace the first of the five and are not added to them, so two late ones
        // read 5 · 2 late and not 7.
        std::fill_n(invoices.begin(), c.late, overdue);
        sample.model.income().setInvoices(invoices);
        EXPECT_EQ(railInvoiceCount(sample.model), QString::fromUtf8(c.count)) << c.late;
        EXPECT_EQ(railIncomeRows(sample.model).front().count, QString::fromUtf8(c.count));
    }
}

TEST_F(RailRowsTest, TheSourcesLineSaysHowLongAgoIntakeLastBroughtSomethingIn) {
    AppModel& model = sample.model;
    // One instant serves both the log entries and the check, so ages are exact and limits such as
    // 59 and 60 minutes do not drift.
    const Instant now = sample.clock->now();
    // Starts from no mailbox, no source and no log, so that each step below changes one known
    // fact.
    model.intake().setMailboxes({});
    model.intake().setSources({});
    model.intake().setIntakeLog({});
    EXPECT_EQ(railSourcesLine(model, now), QStringLiteral("none yet"));
    // Files added by hand alone: nothing is watched, nothing synced.
    EventRecord added{};
    added.at = now;
    model.intake().setIntakeLog({added});
    EXPECT_EQ(railSourcesLine(model, now), QStringLiteral("none yet"));
    model.intake().setIntakeLog({});
    // A source with an empty log has brought nothing in yet, so the line says it is watching
    // instead of giving an age.
    model.intake().setSources({SourceRecord{}});
    EXPECT_EQ(railSourcesLine(model, now), QStringLiteral("watching"));

    struct Case {
        const char* locale;
        seconds ago;
        const char* line;
    };
    // Ages are cut down to whole units: 1439 minutes holds 23 full hours and reads 23h, and one
    // more minute makes 1d. The entry 600 seconds ahead of now reads as just now, not as a
    // negative age.
    for (const Case& c : std::vector<Case>{
             {"en", seconds(30), "synced just now"},
             {"en", seconds(-600), "synced just now"},
             {"en", minutes(59), "synced 59m ago"},
             {"en", minutes(60), "synced 1h ago"},
             {"en", minutes(1439), "synced 23h ago"},
             {"en", minutes(1440), "synced 1d ago"},
             {"fr", minutes(59), "synchronisé il y a 59 min"},
             {"ar", minutes(1440), "تمت المزامنة منذ 1 ي"},
         }) {
        speak(c.locale);
        EventRecord newest{};
        newest.at = now - c.ago;
        EventRecord older{};
        // A second entry, 30 days old, shows that the newest one decides the age.
        older.at = now - minutes(1440 * 30);
        model.intake().setIntakeLog({newest, older});
        EXPECT_EQ(railSourcesLine(model, now), QString::fromUtf8(c.line)) << c.ago.count();
    }
}

TEST_F(RailRowsTest, PeriodRowsListTheFourNewestWithClosedOnesAndWaitingSupplements) {
    AppModel& model = sample.model;
    const PeriodRecord october = sample.period("2026-10-01");
    const PeriodRecord september = sample.period("2026-09-01");
    // The sample's September was closed with two supplements booked since.
    ASSERT_EQ(september.status, PeriodRecord::Status::closed);
    // The +2 expected below rests on the sample's data, so the number is checked before the rows
    // are.
    ASSERT_EQ(model.handOver().pendingSupplements(QString::fromStdString(september.id)), 2);

    std::vector<PeriodRecord> periods{october, september};
    for (int older = 1; older <= 4; ++older) {
        // Copies of September under new ids are closed as well. They bring the list to six periods
        // while the rows stop at four, so older-2 is the last one shown.
        PeriodRecord period = september;
        period.id = "older-" + std::to_string(older);
        periods.push_back(period);
    }
    model.setPeriods(periods);

    const auto rows = railPeriodRows(model);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].id.toStdString(), october.id);
    EXPECT_EQ(rows[0].label, QStringLiteral("October 2026"));
    EXPECT_EQ(rows[0].supplements, QString());
    // An open period shows the number of all its entries, whatever their status.
    EXPECT_EQ(rows[0].count,
              QString::number(model.ledger().entries(QString::fromStdString(october.id)).size()));
    EXPECT_EQ(rows[1].id.toStdString(), september.id);
    EXPECT_EQ(rows[1].supplements, QStringLiteral(" +2"));
    // A closed period shows this word in place of its entry count.
    EXPECT_EQ(rows[1].count, QStringLiteral("closed"));
    EXPECT_EQ(rows[3].id, QStringLiteral("older-2"));

    model.setPeriods({});
    EXPECT_TRUE(railPeriodRows(model).empty());
}

// The supplements' " +2" is a catalog text like every other, so a language
// can write it its own way: the rail shows each catalog's entry.
TEST_F(RailRowsTest, WaitingSupplementsAreWrittenAsEachCatalogSaysWithItsDigits) {
    AppModel& model = sample.model;
    // September alone is enough, as it has two supplements waiting.
    model.setPeriods({sample.period("2026-09-01")});
    for (const auto& catalog : LocalizedCatalog::builtIn()) {
        // English holds only the forms of counted texts.
        if (catalog.language == "en") {
            continue;
        }
        std::optional<std::string> entry;
        for (const auto& each : LocalizedCatalog::parse(catalog.poText)) {
            if (each.key == " +%lld")
                entry = each.translation;
        }
        ASSERT_TRUE(entry) << catalog.language << " has no entry for \" +%lld\"";
        // The plain ar locale writes 0 to 9, so Arabic digits are asked for by name. With the
        // plain one, a number that skipped the locale's digits would still pass.
        const std::string locale = std::string(catalog.language) == "ar" ? "ar_MA@numbers=arab"
                                                                         : std::string(catalog.language);
        Interface::setLocale([locale] { return locale; });
        std::string expected = *entry;
        // The digit is read after the locale is set, so it comes in that locale's form. The entry
        // must contain %lld, four characters long: without it find returns npos and replace
        // throws. In " +%lld" the placeholder sits at position 2 and " +2" remains.
        expected.replace(expected.find("%lld"), 4, Interface::digits("2"));
        const auto rows = railPeriodRows(model);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].supplements.toStdString(), expected) << catalog.language;
    }
}

TEST_F(RailRowsTest, TheFootShowsTheOpenPeriodsApprovedTotalsInTheInterfaceMoneyForm) {
    AppModel& model = sample.model;
    const auto open = openPeriod();
    ASSERT_TRUE(open);
    const auto totals = model.ledger().totals(QString::fromStdString(open->id));
    ASSERT_TRUE(totals);
    const RailTotals foot = railTotals(model);
    EXPECT_TRUE(foot.shown);
    EXPECT_EQ(foot.heading, model.label(*open) + QStringLiteral(" · approved"));
    // These are the approved totals of the sample's open month, so a change to the sample's
    // documents changes them. A no-break space joins number and currency code.
    EXPECT_EQ(foot.expenses, QStringLiteral("2,112.63\u00A0MAD"));
    EXPECT_EQ(foot.income, QStringLiteral("21,600.00\u00A0MAD"));

    auto closed = model.periods();
    for (PeriodRecord& period : closed) {
        period.status = PeriodRecord::Status::closed;
    }
    model.setPeriods(closed);
    // With no open period the foot is hidden altogether rather than shown with zeros.
    EXPECT_FALSE(railTotals(model).shown);
}

TEST_F(RailRowsTest, RowsWriteTheModelAsEachRowSays) {
    AppModel& model = sample.model;
    const auto open = openPeriod();
    ASSERT_TRUE(open);

    model.setSection(Section::library);
    model.documents().setSearch(QStringLiteral("acme"));
    // Choosing a place also ends the search, whichever section it leads to among the first two
    // tried here.
    chooseRailPlace(model, QStringLiteral("review"));
    EXPECT_EQ(model.section(), Section::review);
    EXPECT_TRUE(model.documents().search().isEmpty());

    model.documents().setSearch(QStringLiteral("acme"));
    // Gives the library place both a search and a kind to clear. It means every document, so
    // neither may stay, and the first listed document becomes the selected one.
    model.documents().setLibraryKind(DocumentRecord::Kind::receipt);
    chooseRailPlace(model, QStringLiteral("library"));
    EXPECT_EQ(model.section(), Section::library);
    EXPECT_EQ(model.documents().libraryKind(), std::nullopt);
    EXPECT_TRUE(model.documents().search().isEmpty());
    ASSERT_FALSE(model.documents().library().empty());
    EXPECT_EQ(model.selectedLibraryID().toStdString(), model.documents().library().front().id());

    // The ledger opens on the open period, else the newest, else none.
    model.setSelectedPeriodID(QStringLiteral("another"));
    // A period chosen earlier does not hold: the ledger place goes to the open one.
    chooseRailPlace(model, QStringLiteral("ledger"));
    EXPECT_EQ(model.section(), Section::ledger);
    EXPECT_EQ(model.selectedPeriodID().toStdString(), open->id);
    auto closed = model.periods();
    for (PeriodRecord& period : closed) {
        period.status = PeriodRecord::Status::closed;
    }
    model.setPeriods(closed);
    model.setSection(Section::review);
    chooseRailPlace(model, QStringLiteral("ledger"));
    // With all periods closed, the first in the list is taken, so the newest must stand first in
    // the model's periods.
    EXPECT_EQ(model.selectedPeriodID().toStdString(), closed.front().id);
    model.setPeriods({});
    chooseRailPlace(model, QStringLiteral("ledger"));
    EXPECT_TRUE(model.selectedPeriodID().isEmpty());

    chooseRailPlace(model, QStringLiteral("statistics"));
    EXPECT_EQ(model.section(), Section::statistics);
    // An unknown key changes nothing, so the section stays where the last choice put it.
    chooseRailPlace(model, QStringLiteral("elsewhere"));
    EXPECT_EQ(model.section(), Section::statistics);

    model.documents().setSearch(QStringLiteral("acme"));
    chooseRailIncome(model, QStringLiteral("payouts"));
    EXPECT_EQ(model.section(), Section::payouts);
    EXPECT_TRUE(model.documents().search().isEmpty());
    // Income rows are read by position: invoices first, payouts last.
    EXPECT_TRUE(railIncomeRows(model).back().selected);
    chooseRailIncome(model, QStringLiteral("invoices"));
    EXPECT_EQ(model.section(), Section::invoices);
    EXPECT_TRUE(railIncomeRows(model).front().selected);

    // The model has no periods by now, yet the id is stored as given; it is not checked against
    // the list.
    chooseRailPeriod(model, QStringLiteral("older"));
    EXPECT_EQ(model.section(), Section::ledger);
    EXPECT_EQ(model.selectedPeriodID(), QStringLiteral("older"));

    chooseRailSources(model);
    EXPECT_EQ(model.section(), Section::sources);
}

TEST_F(RailRowsTest, TheSwitcherShowsFromTwoBusinessesArchivedOnesIncluded) {
    // The sample starts with one business, which is not enough for a switcher. The second is then
    // written straight to the store and archived, with no reload before the last check, so the
    // answer has to reflect the store as it stands.
    EXPECT_FALSE(railShowsSwitcher(sample.model));
    EntityRecord second = Business::add(
        sample.store(),
        {"Atelier Nord", std::nullopt, "FR", Currency::eur(), false, std::nullopt, 1, "fr"},
        sample.clock->now());
    sample.sql("UPDATE entity SET archived = 1 WHERE id = ?", {second.id});
    EXPECT_TRUE(railShowsSwitcher(sample.model));
}

// The rail's repeaters make every row of a list again when told it changed:
// a reload that changes nothing tells nothing, and a change tells only the
// lists it changed, once.
TEST_F(RailRowsTest, APresenterReadsTheModelOnceAfterAReloadAndFollowsDeletedSearches) {
    AppModel& model = sample.model;
    RailRows rows;
    rows.setModel(&model);
    // Lets the notices from attaching the model go out before the spies exist, so that they are
    // not counted below.
    QCoreApplication::processEvents();
    (void)rows.places();
    QSignalSpy changed(&rows, &RailRows::changed);
    QSignalSpy places(&rows, &RailRows::placesChanged);
    QSignalSpy kinds(&rows, &RailRows::kindsChanged);
    QSignalSpy periods(&rows, &RailRows::periodsChanged);
    model.reload();
    QCoreApplication::processEvents();
    // Counts cannot be negative, so a sum of 0 means that none of the four signals was sent.
    EXPECT_EQ(changed.count() + places.count() + kinds.count() + periods.count(), 0);

    const auto queued = model.review().front().id();
    // The document gets another kind whatever it had: a contract becomes a statement and anything
    // else becomes a contract.
    sample.sql("UPDATE document SET kind = CASE kind WHEN 'contract' THEN 'statement' ELSE "
               "'contract' END WHERE id = ?",
               {queued});
    model.reload();
    // Two reloads before the event loop runs must still give one signal, so a change is told once
    // for both.
    model.reload();
    QCoreApplication::processEvents();
    EXPECT_EQ(kinds.count(), 1) << "a document of another kind changes the kinds' counts";
    EXPECT_EQ(periods.count(), 0);

    const auto searches = rows.searches();
    ASSERT_FALSE(searches.isEmpty());
    // The id is copied out before the deletion, because the list is read afresh afterwards and
    // must no longer hold it.
    const QString id = searches.front().toMap().value(QStringLiteral("key")).toString();
    rows.deleteSearch(id);
    QCoreApplication::processEvents();
    for (const QVariant& search : rows.searches()) {
        EXPECT_NE(search.toMap().value(QStringLiteral("key")).toString(), id);
    }
}

} // namespace rail_rows_test
} // namespace rz
