/*
 * Checks the state an AppModel has right after it is made and how its basic setters, clock, busy
 * list and edit gate behave. Services and preferences come from a ModelFixture and have to be
 * arranged before the model is constructed, since the constructor takes them in. Tests then change
 * a value and watch a signal spy, the stored preference or a counting routine to see which side
 * effects took place.
 */
#include "Intake/IntakeFacet.h"
#include "Ledger/LedgerFacet.h"
#include "app/model/AppModelFixture.h"

#include <QSignalSpy>

namespace rz {
namespace app_model_creation_test {

using namespace app_testing;

// Counts how often the network policy is re-fed.
class PolicyCount final : public StoreRoutines {
public:
    // Counts instead of feeding anything, so a test can see each time a setter asks for the
    // policy.
    void feedNetworkPolicy(AppModel&) override { ++fed; }
    int fed = 0;
};

TEST(AppModelCreation, StartsWithoutAStoreOnTheReviewSection) {
    ModelFixture fixture;
    AppModel model(fixture.services());
    EXPECT_EQ(model.store(), nullptr);
    EXPECT_EQ(model.launch(), Launch::ready());
    EXPECT_EQ(model.section(), Section::review);
    EXPECT_EQ(model.profile(), Profile::owner());
    EXPECT_TRUE(model.review().empty());
    // Making the model alone triggers none of the calls the fixture records.
    EXPECT_TRUE(fixture.calls->names.empty());
}

TEST(AppModelCreation, ReadsTheStatisticsSpanAndTheSyncPauseFromThePreferences) {
    // An empty optional leaves the preference unset, and plain JSON values allow a wrong type to
    // be stored on purpose.
    struct Case {
        const char* name;
        std::optional<nlohmann::json> span;
        std::optional<nlohmann::json> pausedUntil;
        StatisticsSpan expectedSpan;
        Instant expectedPause;
    };
    const auto at = [](std::int64_t seconds) { return Instant(std::chrono::seconds(seconds)); };
    // Span names must match exactly: another letter case or surrounding spaces fall back to
    // last12. A pause is a number of seconds and may have a fraction, so 1'790'000'000.5 keeps its
    // 500 ms. Zero, negative numbers and text give Instant::min(), meaning no pause, while 1e300
    // is too large for an Instant and becomes the open-ended pause.
    const std::vector<Case> cases{
        {"nothing stored", std::nullopt, std::nullopt, StatisticsSpan::last12, Instant::min()},
        {"a known span and a pause", "lastYear", 1'790'000'000.5, StatisticsSpan::lastYear,
         at(1'790'000'000) + std::chrono::milliseconds(500)},
        {"a pause long past still reads as that instant", "all", 10.0, StatisticsSpan::all, at(10)},
        {"another letter case, zero", "ThisYear", 0, StatisticsSpan::last12, Instant::min()},
        {"surrounding spaces, negative", " thisYear ", -5, StatisticsSpan::last12, Instant::min()},
        {"wrong types", 3, "soon", StatisticsSpan::last12, Instant::min()},
        {"a pause beyond any instant is a pause until resumed", std::nullopt, 1e300,
         StatisticsSpan::last12, IntakeFacet::pauseUntilResumed()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case, so no preference is carried over from the one before.
        ModelFixture fixture;
        if (c.span)
            fixture.preferences->setValue("Rizozazez.statistics.span", *c.span);
        if (c.pausedUntil)
            fixture.preferences->setValue("Rizozazez.syncPausedUntil", *c.pausedUntil);
        AppModel model(fixture.services());
        EXPECT_EQ(model.ledger().statisticsSpan(), c.expectedSpan);
        EXPECT_EQ(model.intake().pausedUntil(), c.expectedPause);
    }
}

TEST(AppModelCreation, ObservedFieldsTellOnChangeOrOnEveryWriteAsTheirTypeAllows) {
    ModelFixture fixture;
    auto services = fixture.services();
    auto policy = std::make_shared<PolicyCount>();
    services.routines = policy;
    AppModel model(services);

    QSignalSpy span(&model.ledger(), &LedgerFacet::statisticsSpanChanged);
    // The key is removed so that its return proves a write. Two equal calls signal once, but the
    // preference is written on each call: removed again below, it comes back although the span has
    // not changed.
    fixture.preferences->removeValue("Rizozazez.statistics.span");
    model.ledger().setStatisticsSpan(StatisticsSpan::lastYear);
    model.ledger().setStatisticsSpan(StatisticsSpan::lastYear);
    EXPECT_EQ(span.count(), 1);
    EXPECT_EQ(fixture.preferences->value("Rizozazez.statistics.span"), nlohmann::json("lastYear"));
    fixture.preferences->removeValue("Rizozazez.statistics.span");
    model.ledger().setStatisticsSpan(StatisticsSpan::lastYear);
    EXPECT_EQ(fixture.preferences->value("Rizozazez.statistics.span"), nlohmann::json("lastYear"));

    QSignalSpy settings(&model, &AppModel::settingsChanged);
    // Setting equal settings sends no signal but still feeds the network policy; setting the
    // mailboxes feeds it a second time.
    model.setSettings(model.settings());
    EXPECT_EQ(settings.count(), 0);
    EXPECT_EQ(policy->fed, 1);
    model.setAllMailboxes({});
    EXPECT_EQ(policy->fed, 2);

    QSignalSpy section(&model, &AppModel::sectionChanged);
    model.setSection(Section::ledger);
    model.setSection(Section::ledger);
    EXPECT_EQ(section.count(), 1);
    QSignalSpy store(&model, &AppModel::storeChanged);
    // From no store to no store is no change, yet storeChanged is sent, unlike sectionChanged
    // above.
    model.setStore(nullptr);
    EXPECT_EQ(store.count(), 1);
}

TEST(AppModelCreation, TodayTurnsAtTheUsersMidnightNotAtUTCs) {
    ModelFixture fixture;
    auto services = fixture.services();
    // 2026-10-31 22:59:59 UTC is 23:59:59 in Paris (UTC+01:00 by then).
    const Instant beforeMidnight(std::chrono::seconds(1'793'487'599));
    auto clock =
        std::make_shared<FixedClock>(beforeMidnight, *LocalCalendar::named("Europe/Paris"));
    services.clock = clock;
    AppModel model(services);
    EXPECT_EQ(model.today().iso(), "2026-10-31");
    // One second on it is 23:00:00 UTC, still 31 October there, but midnight in Paris. The model
    // shares this clock, so it sees the advance without being told.
    clock->advance(std::chrono::seconds(1));
    EXPECT_EQ(model.today().iso(), "2026-11-01");
}

TEST(AppModelCreation, TheWorkingIndicatorShowsTheNewestOperationFirst) {
    ModelFixture fixture;
    AppModel model(fixture.services());
    const QString building = QStringLiteral("·Building the bundle…");
    model.beginBusy(building);
    model.beginBusy(QStringLiteral("scan.pdf"));
    model.beginBusy(building);
    EXPECT_EQ(model.busy().first(), building);
    // The name was begun twice but a single endBusy takes it away entirely, leaving just the scan.
    model.endBusy(building);
    EXPECT_EQ(model.busy(), QStringList{QStringLiteral("scan.pdf")});
}

TEST(AppModelCreation, TheEditGateRefusesAnArchivedBusinessAndOffersToUnarchiveIt) {
    ModelFixture fixture;
    const auto folder = fixture.makeStore("Books");
    AppModel model(fixture.services());
    model.open(folder);
    EXPECT_TRUE(model.writable());
    model.store()->writer().write(
        [](Connection& db) { db.execute("UPDATE entity SET archived = 1"); });
    // The archived flag was written straight to the store; the model judges by the business it has
    // loaded, so it has to read again first.
    model.reload();
    EXPECT_FALSE(model.writable());
    ASSERT_TRUE(model.blocked().has_value());
    EXPECT_EQ(model.blocked()->actionTitles(),
              QStringList{QStringLiteral("Unarchive Atelier Nord")});
    // The action is chosen by its key, not by the title shown. It unarchives the business and
    // clears the report, so edits pass again.
    model.runBlockedAction(QStringLiteral("unarchive"));
    EXPECT_FALSE(model.blocked().has_value());
    EXPECT_TRUE(model.writable());
}

} // namespace app_model_creation_test
} // namespace rz
