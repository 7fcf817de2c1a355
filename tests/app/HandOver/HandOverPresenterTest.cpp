/*
 * Drives the presenter of the hand-over screen through saving, mailing, options, spans and
 * supplements, and checks what the screen then says. The presenter's commands work on the shared
 * model, whose facet keeps the last bundle, its key and the chosen options; after a change the
 * tests call refresh() before they read the screen again. Builds run in the background, so a test
 * waits until the busy list is empty before it looks at the outcome. A separate test copies
 * finished bundle files between two temporary folders and needs no model.
 */
#include "HandOver/HandOverPresenter.h"

#include "Email/EmailFacet.h"
#include "HandOver/HandOverFacet.h"
#include "app/model/SampleModel.h"
#include "bundle/BundleBuilder.h"
#include "core/Localized.h"
#include "support/TemporaryFolder.h"

#include <QCoreApplication>
#include <QTest>
#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>

namespace rz::hand_over_presenter_test {

using sample_model::SampleModel;

// The hand-over screen over the sample business, its October shown.
class HandOverScreenReads : public ::testing::Test {
protected:
    // The period is selected before the presenter gets the model, so its first refresh already
    // reads October.
    void SetUp() override {
        model.setSelectedPeriodID(october());
        presenter.setModel(&model);
        presenter.refresh();
    }
    QString october() { return QString::fromStdString(sample.period("2026-10-01").id); }
    // Gives an empty map when the screen has no row with this key, which is how a test recognises
    // a hidden row.
    QVariantMap option(const QString& key) {
        for (const QVariant& each : presenter.options()) {
            if (each.toMap().value(QStringLiteral("key")) == key)
                return each.toMap();
        }
        return {};
    }
    // Gives false after 60 seconds, so callers assert on it; otherwise a build that hangs would
    // show up as confusing failures further down.
    bool waitUntilIdle() {
        return QTest::qWaitFor([this] { return model.busy().isEmpty(); }, 60'000);
    }

    SampleModel sample;
    AppModel& model = sample.model;
    HandOverPresenter presenter;
};

TEST_F(HandOverScreenReads, ABuildStillMatchesUntilAChoiceChangesAndAgainWhenItIsBack) {
    ASSERT_TRUE(presenter.hasEntries());
    EXPECT_FALSE(presenter.built());
    EXPECT_EQ(presenter.bundleDetail(), QStringLiteral("built when you hand it over"));
    // Its size is not known yet, so splitting may well give parts.
    EXPECT_TRUE(presenter.canSplit());

    presenter.save(); // builds for the current choices; no folder is asked for here
    ASSERT_TRUE(waitUntilIdle());
    presenter.refresh();
    ASSERT_TRUE(model.handOver().lastBundle().has_value());
    EXPECT_TRUE(presenter.built());
    EXPECT_TRUE(presenter.bundleDetail().endsWith(QStringLiteral(".zip")));
    // The sample's bundle fits in one part: splitting would change nothing.
    EXPECT_FALSE(presenter.canSplit());
    // The number of files before the request to split. A request that would change nothing must
    // not start a build: the busy list is checked right after the call, before the event loop
    // could have emptied it.
    const int builds = model.handOver().lastBundle()->files.size();
    presenter.splitIntoParts();
    EXPECT_TRUE(model.busy().isEmpty());
    EXPECT_EQ(int(model.handOver().lastBundle()->files.size()), builds);

    // No build runs from here to the end of the test. When built() turns true again, it can only
    // be because the current choices are compared with those of the last build; a flag cleared on
    // the first change would stay false.
    presenter.setOption(QStringLiteral("xlsx"), false);
    presenter.refresh();
    EXPECT_FALSE(presenter.built());
    presenter.setOption(QStringLiteral("xlsx"), true);
    presenter.refresh();
    EXPECT_TRUE(presenter.built());

    // Another span is other choices; the month again is the same bundle.
    presenter.chooseSpan(QStringLiteral("quarter"));
    presenter.refresh();
    EXPECT_FALSE(presenter.built());
    presenter.chooseSpan(QStringLiteral("month"));
    presenter.refresh();
    EXPECT_TRUE(presenter.built());

    // A supplement built from the pane is never shown as the bundle.
    model.handOver().setLastBundleKey(QString());
    presenter.refresh();
    EXPECT_FALSE(presenter.built());
}

// The recipient card tells a bundle that was only saved from one that was
// sent to the accountant.
TEST_F(HandOverScreenReads, TheLastBundleLineTellsSavedFromSent) {
    // Writes a bundle row straight into the store, with no build. sent_at is left out and so stays
    // NULL, which the screen reads as saved but not sent.
    const auto bundle = [&](const char* id, const char* created) {
        sample.sql("INSERT INTO bundle (id, entity_id, period_id, created_at, path, sha256, "
                   "doc_count) VALUES (?, ?, ?, ?, 'b.zip', 'x', 1)",
                   {std::string(id), model.entity()->id, october().toStdString(),
                    std::string(created)});
    };
    // Refreshes on each call, because the rows change through SQL that the presenter does not see
    // by itself.
    const auto detail = [&] {
        presenter.refresh();
        return presenter.accountantDetail().toStdString();
    };
    bundle("b1", "2026-11-03T10:00:00Z");
    // Day and month are joined by a no-break space, and ends_with compares bytes, so an ordinary
    // space would not match.
    EXPECT_TRUE(detail().ends_with("last bundle 3\u00A0Nov, saved, not sent")) << detail();
    // Once the bundle is sent, the line gives the day of sending, 4 November, and no longer the
    // day it was made, 3 November.
    sample.sql("UPDATE bundle SET sent_at = '2026-11-04T09:00:00Z', sent_via = 'mail' "
               "WHERE id = 'b1'");
    EXPECT_TRUE(detail().ends_with("last sent 4\u00A0Nov")) << detail();
    // A newer bundle that was only saved does not hide the earlier sending: the line names both,
    // each with its own date.
    bundle("b2", "2026-11-05T10:00:00Z");
    EXPECT_TRUE(detail().ends_with("last sent 4\u00A0Nov · bundle of 5\u00A0Nov saved, not sent"))
        << detail();
    // The locale is set through a static function and so outlasts this test. It is put back to
    // English at the end, since other tests compare English texts. Only the fixed phrases are
    // checked here, not the dates between them.
    Interface::setLocale([] { return std::string("fr"); });
    EXPECT_NE(detail().find("dernier envoi "), std::string::npos) << detail();
    EXPECT_NE(detail().find(" enregistré, non envoyé"), std::string::npos) << detail();
    Interface::setLocale([] { return std::string("ar"); });
    EXPECT_NE(detail().find("آخر إرسال "), std::string::npos) << detail();
    EXPECT_NE(detail().find("محفوظة، لم تُرسل"), std::string::npos) << detail();
    Interface::setLocale([] { return std::string("en"); });
}

TEST_F(HandOverScreenReads, AFailedBuildKeepsTheReadyStateAndSaysWhy) {
    // The business's folder under the exports cannot be made: a file stands
    // in its place, so the parts written so far have nowhere to go.
    const std::filesystem::path exports = *sample.store().folder() / "exports";
    std::filesystem::create_directories(exports);
    // The name comes from the builder's own function, so the file stands exactly where the build
    // needs its folder.
    const std::filesystem::path blocker = exports / BundleBuilder::folderSlug(model.entity()->name);
    std::ofstream(blocker) << "in the way";
    // Directory iteration has no fixed order, so the names are sorted before two listings are
    // compared. The blocking file is in both of them.
    const auto listing = [&] {
        std::vector<std::filesystem::path> names;
        for (const auto& each : std::filesystem::directory_iterator(exports))
            names.push_back(each.path());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::filesystem::path> before = listing();
    presenter.handToMail();
    ASSERT_TRUE(waitUntilIdle());
    presenter.refresh();
    EXPECT_FALSE(model.errorMessage().isEmpty());
    // The failure leaves no last bundle behind, so the screen does not count as built and a new
    // attempt stays possible.
    EXPECT_FALSE(model.handOver().lastBundle().has_value());
    EXPECT_FALSE(presenter.built());
    // Nothing half-written is left beside it.
    EXPECT_EQ(listing(), before);
}

TEST_F(HandOverScreenReads, TheCoverSheetRowIsLockedOnAndAllOriginalsFollowsEveryOriginal) {
    const QVariantMap cover = option(QStringLiteral("cover"));
    EXPECT_TRUE(cover.value(QStringLiteral("locked")).toBool());
    EXPECT_TRUE(cover.value(QStringLiteral("checked")).toBool());
    // The options before the attempt to switch off the locked row; the attempt must not change the
    // spreadsheet choice instead.
    const BundleOptions before = model.handOver().bundleOptions();
    presenter.setOption(QStringLiteral("cover"), false);
    EXPECT_EQ(model.handOver().bundleOptions().includeXLSX, before.includeXLSX);
    EXPECT_FALSE(option(QStringLiteral("eInvoices")).value(QStringLiteral("rule")).toBool());

    // A second file of one entry brings the row; clearing the originals hides it.
    const std::string doc = sample.dated("2026-10-03");
    // Two further files for the same document, so one entry now has several originals.
    sample.sql("INSERT INTO document_origin (document_id, origin_kind, received_at, sha256, "
               "original_path) VALUES (?, 'folder', '2026-10-03T09:00:00Z', 'x', 'scan.jpg'), "
               "(?, 'folder', '2026-10-03T09:00:00Z', 'y', 'scan2.jpg')",
               {doc, doc});
    // The same entry is passed twice and has two extra files, yet the answer is 1: entries are
    // counted, not ids or files. An empty list gives 0.
    EXPECT_EQ(model.handOver().entriesWithOtherOriginals({doc, sample.dated("2026-10-03")}), 1);
    EXPECT_EQ(model.handOver().entriesWithOtherOriginals({}), 0);
    presenter.refresh();
    EXPECT_TRUE(option(QStringLiteral("allOriginals"))
                    .value(QStringLiteral("note"))
                    .toString()
                    .startsWith(QStringLiteral("1 entry arrived as more than one file")));
    // The row for all originals makes sense only while originals are included, so switching these
    // off removes it entirely instead of just unticking it.
    presenter.setOption(QStringLiteral("originals"), false);
    presenter.refresh();
    EXPECT_TRUE(option(QStringLiteral("allOriginals")).isEmpty());
}

// A closed month's late entries go out as their own bundle, handed to the
// mail program like any other, and are no longer waiting once built.
TEST_F(HandOverScreenReads, AClosedMonthsSupplementIsBuiltAndHandedOver) {
    const QString september = QString::fromStdString(sample.period("2026-09-01").id);
    model.setSelectedPeriodID(september);
    presenter.refresh();
    // The sample's September has two late entries. The same number has to come back in the label,
    // in the bundle's document count and, as 0, in what is pending afterwards.
    ASSERT_EQ(model.handOver().pendingSupplements(september), 2);
    EXPECT_EQ(presenter.supplement(), QStringLiteral("Supplement · 2 documents · build"));

    presenter.buildSupplement();
    ASSERT_TRUE(waitUntilIdle());
    ASSERT_TRUE(model.errorMessage().isEmpty()) << model.errorMessage().toStdString();
    const auto& draft = model.emails().emailDraft();
    ASSERT_TRUE(draft.has_value());
    // The purpose is a variant, and get_if gives null when the draft was made for something else,
    // so the pointer is checked before it is used.
    const auto* bundle = std::get_if<EmailDraft::BundlePurpose>(&draft->purpose);
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->result.record.supplementNo, 1);
    EXPECT_EQ(bundle->result.documents, 2);
    // Must stop the test when the list is empty, since front() on an empty list is undefined. The
    // first attachment has to be the very file that was built, not another copy.
    ASSERT_FALSE(draft->attachments.empty());
    EXPECT_EQ(draft->attachments.front().url, bundle->result.files.front());
    EXPECT_EQ(model.handOver().pendingSupplements(september), 0);
    presenter.refresh();
    EXPECT_TRUE(presenter.supplement().isEmpty());
    // The supplement is not the month's bundle.
    EXPECT_FALSE(presenter.built());
}

TEST(HandOverSaving, ACopyThatFailsIsPassedOverAndEveryDestinationIsShown) {
    testing::TemporaryFolder from;
    testing::TemporaryFolder to;
    BundleResult bundle;
    for (const char* name : {"part1.zip", "part2.zip"}) {
        // Each file contains its own name, so a copy of part1.zip can be told from the "already
        // here" placed at its destination.
        std::ofstream(from.path() / name) << name;
        bundle.files.push_back(from.path() / name);
    }
    std::ofstream(to.path() / "part1.zip") << "already here";
    // The first copy fails because its destination exists. The file there is kept, the second is
    // still copied, and both destinations are returned in the order of the bundle's files.
    const auto shown = HandOverPresenter::copyBundleFiles(bundle, to.path());
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], to.path() / "part1.zip");
    std::ifstream kept(to.path() / "part1.zip");
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "already here");
    EXPECT_TRUE(std::filesystem::exists(to.path() / "part2.zip"));
}

} // namespace rz::hand_over_presenter_test
