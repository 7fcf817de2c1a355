/*
 * Runs a TitleBarPresenter against the AppModel of a seeded business and checks the texts, control
 * lists and button states it reports. Tests change the model (section, selected period, profile,
 * mail progress) or the rows below it, then read the bar again; calls on the bar are checked by
 * what they leave in the model. Rows written with plain SQL become visible to the bar after
 * model.reload(), so each such write is followed by one. Time comes from the sample's clock, which
 * a test can move.
 */
#include "Shell/TitleBarPresenter.h"

#include "Shell/SheetFields.h"

#include "Documents/DocumentsFacet.h"
#include "Income/IncomeFacet.h"
#include "Intake/IntakeFacet.h"
#include "Ledger/LedgerFacet.h"
#include "Sign/SigningFacet.h"
#include "app/model/SampleModel.h"
#include "app/support/ModelServices.h"
#include "model/Format.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace rz {
namespace title_bar_presenter_test {

using model_services::servicesOver;

// Plain std::string lists can be compared with a braced list in EXPECT_EQ, and a failure prints
// them as readable text.
std::vector<std::string> strings(const QStringList& list) {
    std::vector<std::string> out;
    for (const QString& text : list) {
        out.push_back(text.toStdString());
    }
    return out;
}

// The title bar over the sample business (Stone Bay: August and September
// 2026 closed, October open, today 3 November 2026).
class TitleBarPresenterTest : public ::testing::Test {
protected:
    // The bar gets its model before any test picks a section, so the tests see it follow later
    // changes and not just its starting state.
    TitleBarPresenterTest() { bar.setModel(&model); }

    // Tests name periods by start date and let the sample supply the id, so no id is written into
    // an expectation.
    QString periodID(const std::string& startISO) {
        return QString::fromStdString(sample.period(startISO).id);
    }
    // Counted in the database and not through the model, so the entry count expected in a subline
    // is independent of the code that builds it. COUNT(*) yields a row even when nothing matches,
    // which is why the value is taken without a check.
    std::int64_t approvedIn(const QString& id) {
        return sample.store().writer().read([&](Connection& c) {
            return c
                .fetchValue<std::int64_t>(
                    "SELECT COUNT(*) FROM document WHERE period_id = ? AND status = 'approved'",
                    {id.toStdString()})
                .value();
        });
    }
    // Writes one bundle row for the period. Its id is "bundle-" plus the period's id, so a test
    // adds at most one per period. The caller has to reload the model before the bar can tell.
    void addBundle(const QString& id, bool sent = true) {
        // sample.period() looks periods up by start date, so the id is first turned back into that
        // date.
        const PeriodRecord period = sample.period(sample.store().writer().read([&](Connection& c) {
            return c
                .fetchValue<std::string>("SELECT start_date FROM period WHERE id = ?",
                                         {id.toStdString()})
                .value();
        }));
        sample.sql("INSERT INTO bundle (id, entity_id, period_id, created_at, path, sha256, "
                   "doc_count) VALUES (?, ?, ?, '2026-11-01T10:00:00Z', 'b.zip', 'x', 1)",
                   {"bundle-" + period.id, period.entityId, period.id});
        // The insert names no sent_at, so a bundle that skips this update is one that was saved
        // but not sent.
        if (sent) {
            sample.sql("UPDATE bundle SET sent_at = '2026-11-01T11:00:00Z', sent_via = 'mail' "
                       "WHERE id = ?",
                       {"bundle-" + period.id});
        }
    }
    void showLedger(const QString& id) {
        model.setSection(Section::ledger);
        model.setSelectedPeriodID(id);
    }

    // Members are destroyed in reverse order: the bar goes first, while the model it was given is
    // still alive. Keep the sample above the bar.
    sample_model::SampleModel sample;
    AppModel& model = sample.model;
    TitleBarPresenter bar;
};

// The sample's today, 3 November, lies after 31 October, so the close button is live. The test
// then follows the whole closing: the first question, the second one because of waiting documents,
// and the closed status at the end.
TEST_F(TitleBarPresenterTest, LedgerOffersToCloseOctoberOnceItHasEnded) {
    const QString october = periodID("2026-10-01");
    showLedger(october);

    EXPECT_EQ(strings(bar.leading()), (std::vector<std::string>{"sortControl"}));
    EXPECT_EQ(strings(bar.trailing()), (std::vector<std::string>{"closePeriod", "handOver"}));
    EXPECT_EQ(bar.placeTitle(), QStringLiteral("Ledger · October 2026"));
    ASSERT_FALSE(model.review().empty());
    // October's own documents in review, as its totals strip counts them,
    // never the whole queue of every month: one of them is dated in November.
    sample.sql("UPDATE document SET doc_date = '2026-11-02' WHERE id = ?",
               {model.review().front().id()});
    // The update above went past the model, which keeps its earlier rows until it is reloaded.
    model.reload();
    const std::int64_t waiting = model.ledger().awaitingReviewIn(sample.period("2026-10-01"));
    // The count must lie strictly between zero and the whole queue. At zero the subline would drop
    // its last part, and at the full size a bar counting every month would pass too.
    ASSERT_GT(waiting, 0);
    ASSERT_LT(waiting, static_cast<std::int64_t>(model.review().size()));
    EXPECT_EQ(bar.placeSubline(), QStringLiteral("Open · %1 entries · %2 awaiting review")
                                      .arg(approvedIn(october))
                                      .arg(waiting));
    EXPECT_EQ(bar.closeTitle(), QStringLiteral("Close October…"));
    EXPECT_TRUE(bar.closeEnabled());
    EXPECT_EQ(bar.closeHelp(), QStringLiteral("Freeze this period's numbers and amounts."));

    // Closing is asked first, with what it does; answered, the documents
    // still in review make the ledger ask again, and that answer closes.
    bar.closePeriod();
    ASSERT_TRUE(model.closePrompt().has_value());
    EXPECT_EQ(model.closePrompt()->periodID, october);
    EXPECT_EQ(model.closePrompt()->label, QStringLiteral("October 2026"));
    // The sheet's texts are read from the same model, so they follow its close prompt from one
    // question to the next.
    SheetFields fields(model);
    EXPECT_EQ(fields.closeTitle(), QStringLiteral("Close October 2026?"));
    EXPECT_TRUE(fields.closeMessage().startsWith(QStringLiteral("Its entries are frozen")));
    EXPECT_EQ(fields.closeConfirm(), QStringLiteral("Close October 2026"));
    // The first answer does not close the period: the prompt is still there, now with an empty
    // label, and the confirm text changes from "Close October 2026" to "Close anyway". The empty
    // label is what tells the second question from the first.
    fields.closeAnyway();
    ASSERT_TRUE(model.closePrompt().has_value()) << "documents still in review";
    EXPECT_TRUE(model.closePrompt()->label.isEmpty());
    EXPECT_EQ(fields.closeConfirm(), QStringLiteral("Close anyway"));
    fields.closeAnyway();
    EXPECT_FALSE(model.closePrompt().has_value());
    const auto& periods = model.periods();
    const auto closed = std::find_if(periods.begin(), periods.end(), [&](const auto& period) {
        return QString::fromStdString(period.id) == october;
    });
    // Stops the test before the iterator is dereferenced if the period is gone from the list.
    ASSERT_NE(closed, periods.end());
    EXPECT_EQ(closed->status, PeriodRecord::Status::closed);
}

TEST_F(TitleBarPresenterTest, ClosingWaitsForTheDayAfterThePeriodsLastDay) {
    using namespace std::chrono;
    // 23:00 on the period's last day: that day still belongs to October, so closing has to wait.
    sample.clock->set(Instant(sys_days{year{2026} / October / 31} + hours(23)));
    showLedger(periodID("2026-10-01"));
    EXPECT_FALSE(bar.closeEnabled());
    EXPECT_EQ(bar.closeHelp(), QStringLiteral("October 2026 hasn't ended yet."));
    bar.closePeriod();
    EXPECT_FALSE(model.closePrompt().has_value()) << "a disabled button does nothing";

    // Midnight passes with no change in the model.
    QSignalSpy changed(&bar, &TitleBarPresenter::changed);
    // Still 31 October, so checkDay() finds the same day and sends no signal.
    bar.checkDay();
    EXPECT_EQ(changed.count(), 0);
    // 23:00 plus two hours is 01:00 on 1 November. The next checkDay() notices the new day and
    // signals once, which is how the button becomes enabled without a model change.
    sample.clock->advance(hours(2));
    bar.checkDay();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(bar.closeEnabled());
    EXPECT_EQ(bar.closeHelp(), QStringLiteral("Freeze this period's numbers and amounts."));
}

// Covers the two ways to have nothing to close: a period already closed and a selection that
// matches no period. In both, handing over stays available.
TEST_F(TitleBarPresenterTest, ClosedPeriodHasNoCloseButtonAndPaperHasTheBackControl) {
    const QString september = periodID("2026-09-01");
    bar.setSkin(QStringLiteral("paper"));
    showLedger(september);

    EXPECT_EQ(strings(bar.leading()), (std::vector<std::string>{"back"}));
    EXPECT_EQ(strings(bar.trailing()), (std::vector<std::string>{"handOver"}));
    // A closed period's subline has no review part, only its status and entry count.
    EXPECT_EQ(bar.placeSubline(), QStringLiteral("Closed · %1 entries").arg(approvedIn(september)));

    // With an unknown id the title falls back to the bare section name and the subline is empty.
    model.setSelectedPeriodID(QStringLiteral("no-such-period"));
    EXPECT_EQ(strings(bar.trailing()), (std::vector<std::string>{"handOver"}));
    EXPECT_EQ(bar.placeTitle(), QStringLiteral("Ledger"));
    EXPECT_EQ(bar.placeSubline(), QString());
}

// With an accountant profile the accountant line appears and the ledger subline, shown to the
// owner for the same open period, becomes empty. Both lines use only the first word of the name.
TEST_F(TitleBarPresenterTest, AccountantSeesTheirLineInPlaceOfTheSublineAndNoSourceControls) {
    model.setProfile(Profile::accountant("Salma Bennani"));
    showLedger(periodID("2026-10-01"));
    EXPECT_EQ(bar.accountantLine(), QStringLiteral("Accountant · Salma"));
    EXPECT_EQ(bar.wordmarkLine(), QStringLiteral("ACCOUNTANT · SALMA"));
    EXPECT_EQ(bar.placeSubline(), QString());

    model.setSection(Section::sources);
    EXPECT_TRUE(bar.trailing().isEmpty());
}

TEST_F(TitleBarPresenterTest, SentLineNamesThePeriodsWithBundlesInTheModelsOrder) {
    model.setSection(Section::handOver);
    EXPECT_EQ(bar.sentLine(), QStringLiteral("No bundles sent yet"));

    // August is added before October, with the same timestamps, yet October is named first: the
    // order is that of the model's periods, not of the inserts.
    addBundle(periodID("2026-08-01"));
    addBundle(periodID("2026-10-01"));
    model.reload();
    EXPECT_EQ(bar.sentLine(), QStringLiteral("Sent before: October 2026 · August 2026"));
    // The skin changes only the letter case here; the periods and their order stay the same.
    bar.setSkin(QStringLiteral("paper"));
    EXPECT_EQ(bar.sentLine(), QStringLiteral("SENT BEFORE: OCTOBER 2026 · AUGUST 2026"));
}

TEST_F(TitleBarPresenterTest, ABundleOnlySavedIsNotSent) {
    model.setSection(Section::handOver);
    addBundle(periodID("2026-09-01"), false);
    model.reload();
    EXPECT_EQ(bar.sentLine(), QStringLiteral("No bundles sent yet · saved: September 2026"));
    // Once any period has a sent bundle, the line lists sent periods only and September's saved
    // one is no longer mentioned.
    addBundle(periodID("2026-10-01"));
    model.reload();
    EXPECT_EQ(bar.sentLine(), QStringLiteral("Sent before: October 2026"));
}

TEST_F(TitleBarPresenterTest, ButtonsSetTheModelsFields) {
    QSignalSpy sections(&model, &AppModel::sectionChanged);
    bar.handOver();
    // The second call finds the section already set, so sectionChanged is counted once, not twice.
    bar.handOver();
    EXPECT_EQ(model.section(), Section::handOver);
    EXPECT_EQ(sections.count(), 1);

    bar.recordInvoice();
    EXPECT_TRUE(model.income().recordingInvoice());
    bar.addMailbox();
    EXPECT_TRUE(model.intake().addingMailbox());

    // The paper back control keeps the search text.
    model.documents().setSearch(QStringLiteral("atlas"));
    bar.goBack();
    EXPECT_EQ(model.section(), Section::review);
    EXPECT_EQ(model.documents().search(), QStringLiteral("atlas"));

    // The bar takes sort and span as plain ints, so the enum values are cast on the way in and
    // compared as enums in the model.
    bar.setLedgerSort(static_cast<int>(LedgerSort::category));
    EXPECT_EQ(model.ledger().ledgerSort(), LedgerSort::category);
    bar.setStatisticsSpan(static_cast<int>(StatisticsSpan::all));
    EXPECT_EQ(model.ledger().statisticsSpan(), StatisticsSpan::all);

    // "Add document" asks the window's chooser for documents.
    EXPECT_TRUE(bar.addDocumentEnabled());
    int asked = 0;
    model.intake().chooseDocumentFiles = [&asked](auto) { ++asked; };
    bar.addDocument();
    EXPECT_EQ(asked, 1);

    // "Folder…" asks the window's folder chooser for a folder to watch.
    EXPECT_TRUE(bar.addFolderEnabled());
    QString prompt;
    // Keeps the button text and ignores the last argument, so the request is seen but no folder is
    // chosen.
    model.chooseFolder = [&prompt](const QString& button, const QString&, auto) {
        prompt = button;
    };
    bar.addFolder();
    EXPECT_EQ(prompt, QStringLiteral("Watch Folder"));

    // "Sync now" stands still while any mailbox syncs.
    EXPECT_TRUE(bar.syncEnabled());
    // One mailbox with progress is enough to disable the button and change its title; the empty
    // list further down enables it again.
    model.intake().setMailProgress(
        {{QStringLiteral("m1"), QStringLiteral("INBOX: 3 new messages")}});
    EXPECT_FALSE(bar.syncEnabled());
    EXPECT_EQ(bar.syncTitle(), QStringLiteral("Syncing…"));
    model.intake().setMailProgress({});
    EXPECT_TRUE(bar.syncEnabled());
}

TEST_F(TitleBarPresenterTest, SigningNamesTheDocumentAndLeavesToWhereItStarted) {
    ASSERT_FALSE(model.review().empty());
    const ReviewItem& signing = model.review().front();
    // The section to return to is set before signing is shown, since endSigning() goes back to it.
    // Library differs from the default review section, so the return can be told apart from a
    // plain reset.
    model.signing().setSignReturn(Section::library);
    model.signing().setSigningDocumentID(QString::fromStdString(signing.id()));
    model.setSection(Section::sign);
    // Only the beginning is compared, because a document number may follow the shortened vendor
    // name.
    EXPECT_TRUE(
        bar.signingTitle().startsWith(QString::fromStdString(Format::shortVendor(signing.vendor))));
    EXPECT_EQ(bar.placeTitle(), QStringLiteral("Sign"));

    bar.endSigning();
    EXPECT_EQ(model.section(), Section::library);
    // Leaving also clears the document being signed, so no later signing title can name it.
    EXPECT_TRUE(model.signing().signingDocumentID().isEmpty());
}

// Uses no sample business, so the model has no periods or bundles to read. No section at all reads
// like the review section, with the search field in the lead.
TEST(TitleBarPresenterWithoutStore, ShowsTheReviewTitleAndNothingSent) {
    AppModel model(servicesOver(std::make_shared<MemoryPreferences>()));
    TitleBarPresenter bar;
    bar.setModel(&model);
    model.setSection(std::nullopt);
    EXPECT_EQ(bar.placeTitle(), QStringLiteral("Needs review"));
    EXPECT_EQ(strings(bar.leading()), (std::vector<std::string>{"search"}));
    model.setSection(Section::handOver);
    EXPECT_EQ(bar.sentLine(), QStringLiteral("No bundles sent yet"));
}

} // namespace title_bar_presenter_test
} // namespace rz
