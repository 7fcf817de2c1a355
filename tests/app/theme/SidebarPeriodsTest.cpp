#include "../model/SampleModel.h"
#include "Intake/IntakeFacet.h"
#include "Review/ReviewFacet.h"
#include "theme/PeriodTree.h"
#include "theme/SidebarSummary.h"

#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

namespace rz {
namespace sidebar_periods_test {

using sample_model::SampleModel;

// One line as a compact text: kind, label, count, and for months the lock
// and the selection.
std::string lineText(const PeriodTreeLine& line) {
    std::string text = line.label.toStdString() + " | " + line.count.toStdString();
    if (line.kind == PeriodTreeLine::Kind::month) {
        text += line.locked ? " | locked" : "";
        text += line.selected ? " | selected" : "";
    }
    return text;
}

std::vector<std::string> treeTexts(AppModel& model) {
    std::vector<std::string> texts;
    for (const PeriodTreeLine& line : periodTreeLines(model)) {
        texts.push_back(lineText(line));
    }
    return texts;
}

std::vector<std::string> listTexts(AppModel& model) {
    std::vector<std::string> texts;
    for (const PeriodListRow& row : periodListRows(model)) {
        texts.push_back(row.title.toStdString() + " | " + row.count.toStdString());
    }
    return texts;
}

// The sample's months and counts, as its reference ledger has them: August
// closed and empty, September closed with two supplements not yet bundled,
// October open with eight entries.
TEST(SidebarPeriodsOverTheSample, TreeCountsRegularEntriesAndMarksClosedMonthsAndSupplements) {
    SampleModel sample;
    const QString october = QString::fromStdString(sample.period("2026-10-01").id);
    sample.model.setSelectedPeriodID(october);

    EXPECT_EQ(treeTexts(sample.model), (std::vector<std::string>{
                                           "2026 | open",
                                           "Q4 | 8",
                                           "October | 8 · open | selected",
                                           "Q3 | 0",
                                           "September | 0 +2 | locked",
                                           "August | 0 | locked",
                                       }));
    const auto lines = periodTreeLines(sample.model);
    EXPECT_TRUE(lines[0].bold);
    EXPECT_EQ(lines[0].indent, 10);
    EXPECT_FALSE(lines[1].bold);
    EXPECT_EQ(lines[1].indent, 22);
}

TEST(SidebarPeriodsOverTheSample, ShortListCountsSupplementsOfOpenPeriodsAndNeverSelects) {
    SampleModel sample;
    // September's supplements become an open period's entries: the list
    // counts them, the tree leaves them out.
    auto periods = sample.model.periods();
    for (PeriodRecord& period : periods) {
        period.status = PeriodRecord::Status::open;
    }
    sample.model.setPeriods(periods);
    sample.model.setSelectedPeriodID(QString::fromStdString(periods.front().id));

    const auto rows = periodListRows(sample.model);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(listTexts(sample.model),
              (std::vector<std::string>{"October 2026 | 8 · open", "September 2026 | 2 · open",
                                        "August 2026 | 0 · open"}));
    EXPECT_EQ(treeTexts(sample.model)[4], "September | 0 · open +2");

    SampleModel closed;
    EXPECT_EQ(listTexts(closed.model),
              (std::vector<std::string>{"October 2026 | 8 · open", "September 2026 | closed · +2",
                                        "August 2026 | closed"}));
}

TEST(SidebarPeriodsOverTheSample, AllClosedYearShowsItsRegularCountAndOnlyMonthsEnterTheTree) {
    SampleModel sample;
    auto periods = sample.model.periods();
    for (PeriodRecord& period : periods) {
        period.status = PeriodRecord::Status::closed;
    }
    sample.model.setPeriods(periods);
    EXPECT_EQ(treeTexts(sample.model).front(), "2026 | 8 · closed");
    EXPECT_FALSE(firstOpenPeriod(sample.model.periods()));

    // A business kept by quarters: no tree, but the short list still shows
    // its first four periods.
    std::vector<PeriodRecord> quarters;
    for (int quarter = 0; quarter < 5; ++quarter) {
        const auto start = *LocalDate::make(2026 - quarter / 4, 10 - 3 * (quarter % 4), 1);
        quarters.push_back(PeriodRecord::create("q" + std::to_string(quarter), "e",
                                                PeriodRecord::Kind::quarter, start, start,
                                                PeriodRecord::Status::closed, 0, 0));
    }
    sample.model.setPeriods(quarters);
    EXPECT_TRUE(periodTreeLines(sample.model).empty());
    EXPECT_EQ(periodListRows(sample.model).size(), 4u);
}

TEST(SidebarPeriodsOverTheSample, ChoosingFromTheListOpensTheLedgerAndTheTreeKeepsTheSection) {
    SampleModel sample;
    const QString september = QString::fromStdString(sample.period("2026-09-01").id);
    const QString august = QString::fromStdString(sample.period("2026-08-01").id);
    sample.model.setSection(Section::review);

    choosePeriodFromList(sample.model, september);
    EXPECT_EQ(sample.model.selectedPeriodID(), september);
    EXPECT_EQ(sample.model.section(), Section::ledger);

    QSignalSpy sectionChanges(&sample.model, &AppModel::sectionChanged);
    choosePeriodFromList(sample.model, august);
    EXPECT_EQ(sectionChanges.count(), 0);

    sample.model.setSection(Section::library);
    choosePeriodInTree(sample.model, september);
    EXPECT_EQ(sample.model.selectedPeriodID(), september);
    EXPECT_EQ(sample.model.section(), Section::library);
}

TEST(SidebarPeriodsOverTheSample, MonthNamesFollowTheInterfaceLanguage) {
    SampleModel sample;
    Interface::setLocale([] { return std::string("fr"); });
    const auto texts = treeTexts(sample.model);
    EXPECT_EQ(texts[1], "T4 | 8");
    EXPECT_EQ(texts[2], "octobre | 8 · ouverte | selected");
    EXPECT_EQ(texts[4], "septembre | 0 +2 | locked");
}

// The sample business open in English, read as the program reads it: in the
// background.
struct ProgramSample {
    ProgramSample() {
        Interface::setLocale([] { return std::string("en"); });
        model.openSample(false);
    }
    ~ProgramSample() { Interface::setLocale(nullptr); }

    testing::TemporaryFolder folder;
    AppModel model{[this] {
        std::filesystem::create_directories(folder.path() / "Sample store");
        AppServices services = sample_model::servicesIn(
            folder.path(), std::make_shared<FixedClock>(StonebayOctober::now()));
        services.libraryInBackground = true;
        return services;
    }()};
};

// The program reads a reload's month counts on the worker pool: the window
// is not held for them, the last counts of the business stand until the new
// ones land, and the sidebar's rows are told to draw again then.
TEST(SidebarPeriodsInTheProgram, MonthCountsAreReadOffTheMainThreadAndDrawnWhenTheyLand) {
    ProgramSample sample;
    AppModel& model = sample.model;
    PeriodRows rows;
    rows.setModel(&model);
    QSignalSpy told(&rows, &PeriodRows::changed);
    const auto october = [&] { return treeTexts(model).at(2).substr(0, 17); };

    // Asked before the read lands: no counts of another store stand in.
    EXPECT_EQ(october(), "October | 0 · op");
    ASSERT_TRUE(QTest::qWaitFor([&] { return october() == "October | 8 · op"; }, 20'000));
    EXPECT_GE(told.count(), 1);

    // After an approval's reload the eight stand until October's new count
    // lands.
    const auto queued = model.review();
    ASSERT_FALSE(queued.empty());
    model.reviewing().approve(QString::fromStdString(queued.front().id()));
    ASSERT_EQ(model.review().size(), queued.size() - 1);
    EXPECT_EQ(october(), "October | 8 · op");
    EXPECT_TRUE(QTest::qWaitFor([&] { return october() == "October | 9 · op"; }, 20'000));
}

// The program reads the summary card's totals on the worker pool: a reload
// does not wait for them, the card stands until the latest read lands, and a
// store let go shows none.
TEST(SidebarSummaryInTheProgram, TotalsAreReadOffTheMainThreadAndShownWhenTheyLand) {
    ProgramSample sample;
    AppModel& model = sample.model;
    SidebarSummary summary;
    summary.setModel(&model);
    ASSERT_TRUE(QTest::qWaitFor([&] { return summary.showsTotals(); }, 20'000));
    EXPECT_EQ(summary.heading().toStdString(), "October · approved");
    EXPECT_EQ(summary.expenses().toStdString(), "2,112.63\u00A0MAD");

    const auto queued = model.review();
    const auto expense = std::find_if(queued.begin(), queued.end(), [](const ReviewItem& item) {
        return item.document.total().has_value();
    });
    ASSERT_NE(expense, queued.end());
    model.reviewing().approve(QString::fromStdString(expense->id()));
    ASSERT_EQ(model.review().size(), queued.size() - 1);
    EXPECT_EQ(summary.expenses().toStdString(), "2,112.63\u00A0MAD");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return summary.expenses().toStdString() != "2,112.63\u00A0MAD"; }, 20'000));
    EXPECT_TRUE(summary.showsTotals());

    model.forgetStore();
    EXPECT_FALSE(summary.showsTotals());
    QTest::qWait(50);
    EXPECT_FALSE(summary.showsTotals());
}

TEST(SidebarSummaryOverTheSample, SumsTheOpenPeriodInTheInterfaceMoneyForm) {
    SampleModel sample;
    const SidebarSummaryCard card = sidebarSummary(sample.model);
    ASSERT_TRUE(card.showsTotals);
    EXPECT_EQ(card.heading.toStdString(), "October · approved");
    EXPECT_EQ(card.expenses.toStdString(), "2,112.63\u00A0MAD");
    EXPECT_EQ(card.income.toStdString(), "21,600.00\u00A0MAD");

    // The heading names the first month of a quarter, in the interface
    // language, and so are the amounts.
    auto periods = sample.model.periods();
    periods.front().kind = PeriodRecord::Kind::quarter;
    periods.front().startDate = *LocalDate::make(2026, 7, 1);
    sample.model.setPeriods(periods);
    Interface::setLocale([] { return std::string("fr"); });
    const SidebarSummaryCard quarter = sidebarSummary(sample.model);
    EXPECT_EQ(quarter.heading.toStdString(), "juillet · approuvé");
    EXPECT_EQ(quarter.income.toStdString(), "21\u00A0600,00\u00A0MAD");
}

// The card sums up the period shown: one chosen in the ledger, closed or
// not, else the open one.
TEST(SidebarSummaryOverTheSample, FollowsThePeriodChosenInTheLedger) {
    SampleModel sample;
    const auto& periods = sample.model.periods();
    const auto september = std::find_if(periods.begin(), periods.end(), [](const auto& period) {
        return period.startDate == *LocalDate::make(2026, 9, 1);
    });
    ASSERT_NE(september, periods.end());
    sample.model.setSelectedPeriodID(QString::fromStdString(september->id));
    const SidebarSummaryCard card = sidebarSummary(sample.model);
    ASSERT_TRUE(card.showsTotals);
    EXPECT_EQ(card.heading.toStdString(), "September · approved");
    sample.model.setSelectedPeriodID({});
    EXPECT_EQ(sidebarSummary(sample.model).heading.toStdString(), "October · approved");
}

TEST(SidebarSummaryOverTheSample, ShowsOnlyTheSourcesLineWithoutAnOpenPeriodOrItsTotals) {
    SampleModel sample;
    // No period chosen in the ledger: the card would sum that one up.
    sample.model.setSelectedPeriodID({});
    auto periods = sample.model.periods();
    for (PeriodRecord& period : periods) {
        period.status = PeriodRecord::Status::closed;
    }
    sample.model.setPeriods(periods);
    EXPECT_FALSE(sidebarSummary(sample.model).showsTotals);
    EXPECT_TRUE(sidebarSummary(sample.model).heading.isEmpty());

    // An open period the store does not know: no totals to show.
    periods.front().status = PeriodRecord::Status::open;
    periods.front().id = "missing";
    sample.model.setPeriods(periods);
    EXPECT_FALSE(sidebarSummary(sample.model).showsTotals);
}

TEST(SidebarSummaryOverTheSample, SourcesTurnGoodWithTheFirstSourceAndBackWithTheLast) {
    SampleModel sample;
    SidebarSummary summary;
    sample.model.intake().setMailboxes({});
    sample.model.intake().setSources({});
    summary.setModel(&sample.model);
    EXPECT_FALSE(summary.sourcesActive());

    const auto folder = SourceRecord::create("folder", "e", SourceRecord::Kind::folder, "Scans",
                                             std::nullopt, std::nullopt, Instant());
    sample.model.intake().setSources({folder});
    EXPECT_TRUE(summary.sourcesActive());
    sample.model.intake().setSources({});
    sample.model.intake().setMailboxes({folder});
    EXPECT_TRUE(summary.sourcesActive());
    sample.model.intake().setMailboxes({});
    EXPECT_FALSE(summary.sourcesActive());
}

} // namespace sidebar_periods_test
} // namespace rz
