// The first-source step over a store the setup made in a temporary folder,
// with a mail server that refuses every connection: the folder tile records
// and watches the chosen folder and the scan step counts what it brought;
// the how-far-back choice of a mailbox without counts starts the scan from
// the day chosen; and Back ends a browser sign-in before it leaves the form.
#include "Intake/IntakeFacet.h"
#include "Setup/ScanStep.h"
#include "Setup/SetupFacet.h"
#include "Setup/SourceStep.h"
#include "app/model/AppModelFixture.h"
#include "app/model/UnreachableMailboxes.h"
#include "core/NetworkGate.h"
#include "intake/Pipeline.h"
#include "intake/PrintedInvoices.h"
#include "mail/IMAPError.h"
#include "mail/PasswordStore.h"
#include "model/NetworkPool.h"
#include "sources/FolderWatcher.h"
#include "sources/OAuthTokens.h"

#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <fstream>

using namespace Qt::StringLiterals;

namespace rz {
namespace first_source_over_a_store_test {

using namespace app_testing;
namespace fs = std::filesystem;

// A printed invoice last written a day before the model's clock, so that
// the scan does not take it for a file still being written.
void writeInvoice(const fs::path& path, const std::string& number) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        << pipeline_fixture::printedPdf(pipeline_fixture::invoiceLines(number));
    fs::last_write_time(path,
                        std::chrono::file_clock::from_sys(fixedNow() - std::chrono::hours(24)));
}

class FirstSourceOverAStore : public ::testing::Test {
protected:
    void SetUp() override {
        SetupFacet::SetupBusiness business;
        business.name = "Atelier Nord";
        business.country = "FR";
        business.currency = "EUR";
        business.parent = fixture.home.path() / "Stores";
        const auto made = model.setup().createBusinessStore(business);
        ASSERT_TRUE(std::holds_alternative<std::optional<RecoveryKey>>(made))
            << std::get<Worded>(made).text();
        model.chooseFolder = [this](const QString&, const QString&, auto then) {
            ++choosersOpened;
            if (picked) {
                then(*picked);
            }
        };
        model.intake().mailAccess.source = unreachableMailboxes(gate);
    }
    void TearDown() override {
        model.intake().stopFolderWatchers();
        EXPECT_TRUE(QTest::qWaitFor([&] { return model.intake().mailProgress().empty(); }, 20'000));
        rz::networkPool().waitForDone();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }

    // A mailbox of the business, as an add leaves it: recorded and selected.
    QString addMailboxRow() {
        auto row =
            SourceRecord::create(newID(1), model.entity()->id, SourceRecord::Kind::imap,
                                 "ana · imap.example.org", std::nullopt, std::nullopt, fixedNow());
        row.host = "imap.example.org";
        row.port = 993;
        row.username = "ana@example.org";
        row.auth = "password";
        row.provider = "generic";
        row.sinceDate = LocalDate::make(2023, 3, 1);
        model.store()->writer().write([&](Connection& db) { Record::insert(db, row); });
        model.reload();
        model.setSelectedSourceID(QString::fromStdString(row.id));
        return QString::fromStdString(row.id);
    }

    ModelFixture fixture;
    AppModel model{fixture.services()};
    std::shared_ptr<NetworkGate> gate = std::make_shared<NetworkGate>();
    // What the folder chooser answers: a folder, or nothing as when cancelled.
    std::optional<fs::path> picked;
    int choosersOpened = 0;
};

TEST_F(FirstSourceOverAStore, the_chosen_folder_is_watched_and_the_scan_step_counts_its_documents) {
    const fs::path scans = fixture.home.path() / "Scans";
    for (const char* number : {"F-2025-0101", "F-2025-0102", "F-2025-0103"}) {
        writeInvoice(scans / (std::string(number) + ".pdf"), number);
    }
    SourceStepForm step;
    step.setModel(&model);
    QSignalSpy next(&step, &SourceStepForm::goNext);

    step.chooseFolder();
    EXPECT_EQ(choosersOpened, 1);
    EXPECT_EQ(next.count(), 0) << "a cancelled chooser and no source";
    EXPECT_EQ(step.mode(), u"tiles"_s);
    EXPECT_FALSE(step.primaryEnabled());

    picked = scans;
    step.chooseFolder();
    EXPECT_EQ(next.count(), 1);
    ASSERT_EQ(model.intake().sources().size(), 1u);
    const SourceRecord& source = model.intake().sources().front();
    EXPECT_EQ(source.kind, SourceRecord::Kind::folder);
    EXPECT_TRUE(model.intake().folderWatchers().contains(source.id));
    EXPECT_TRUE(model.intake().mailboxes().empty());

    ScanStepCounts counts;
    counts.setModel(&model);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            counts.refresh();
            return counts.primaryEnabled() && model.busy().isEmpty();
        },
        60'000))
        << "documents found: " << counts.documents().toStdString();
    EXPECT_EQ(counts.documents(), u"3"_s);
    EXPECT_EQ(counts.review(), u"3"_s);
    // A folder's first figure counts its files, and says so.
    EXPECT_EQ(counts.messages(), u"3"_s);
    EXPECT_EQ(counts.lookedAtTitle(), u"Files looked at"_s);
    EXPECT_EQ(counts.primaryText(), u"Continue"_s);
    EXPECT_EQ(counts.line().toStdString(),
              "Waiting for new documents · checked every 15 min while Rizozazez Zudur is open");

    // Back on the step, the business has its source: even a cancelled
    // chooser moves on, and "Continue" is offered.
    picked.reset();
    SourceStepForm again;
    again.setModel(&model);
    QSignalSpy nextAgain(&again, &SourceStepForm::goNext);
    EXPECT_TRUE(again.primaryEnabled());
    again.chooseFolder();
    EXPECT_EQ(nextAgain.count(), 1);
    EXPECT_EQ(model.intake().sources().size(), 1u);
}

TEST_F(FirstSourceOverAStore, everything_without_counts_warns_and_scans_from_1990) {
    const QString id = addMailboxRow();
    SourceStepForm step;
    step.setModel(&model);
    QSignalSpy next(&step, &SourceStepForm::goNext);

    step.connected();
    EXPECT_EQ(step.mode(), u"since"_s);
    EXPECT_EQ(step.added(), id);
    EXPECT_EQ(step.connectedText(), u"Connected to imap.example.org."_s);
    EXPECT_EQ(step.since(), 24);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !step.counting(); }, 20'000));
    // The server could not be reached: no counts, and no error either.
    EXPECT_TRUE(step.estimates().isEmpty());
    EXPECT_EQ(step.sinceNote(), u"We'll show counts as we go."_s);
    EXPECT_EQ(step.sinceOptions().first().toMap().value(u"label"_s), u"Last 24 months"_s);
    EXPECT_FALSE(step.warnsOfHours());
    step.setSince(0);
    EXPECT_TRUE(step.warnsOfHours());

    step.startScan();
    EXPECT_EQ(next.count(), 1);
    const auto stored = model.store()->writer().read(
        [&](Connection& db) { return Record::fetchOne<SourceRecord>(db, {id.toStdString()}); });
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->sinceDate, LocalDate::make(1990, 1, 1));
    EXPECT_TRUE(fixture.calls->contains("startMail"));
    EXPECT_TRUE(model.intake().mailProgress().contains(id)) << "the first scan of the mailbox runs";
}

TEST_F(FirstSourceOverAStore, an_add_that_selects_nothing_moves_on_at_once) {
    SourceStepForm step;
    step.setModel(&model);
    QSignalSpy next(&step, &SourceStepForm::goNext);
    step.connected();
    EXPECT_EQ(next.count(), 1);
    EXPECT_EQ(step.mode(), u"tiles"_s);
}

TEST_F(FirstSourceOverAStore, back_ends_a_browser_sign_in_and_keeps_the_form) {
    int browsersOpened = 0;
    model.intake().mailAccess.oauth = [](const std::string& id) -> std::optional<OAuthClient> {
        if (id != "outlook") {
            return std::nullopt;
        }
        OAuthProvider provider = OAuthProvider::microsoft();
        provider.clientID = "rz-test-client";
        return OAuthClient(provider, NetworkGate::shared());
    };
    // The browser opens and the person never signs in.
    model.intake().mailAccess.openBrowser = [&](const std::string&) { ++browsersOpened; };
    SourceStepForm step;
    step.setModel(&model);
    QSignalSpy back(&step, &SourceStepForm::goBack);
    step.chooseMailbox();
    step.setAddress(u"ana@outlook.com"_s);
    ASSERT_TRUE(step.usesSignIn());
    EXPECT_TRUE(step.primaryEnabled()) << "only the address is needed to sign in";

    step.primary();
    EXPECT_TRUE(step.working());
    EXPECT_TRUE(step.signing());
    EXPECT_EQ(step.primaryText(), u"Connecting…"_s);
    EXPECT_FALSE(step.primaryEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return browsersOpened == 1; }, 20'000));

    step.back();
    EXPECT_EQ(step.mode(), u"mailbox"_s) << "the first Back ends the sign-in only";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !step.working(); }, 20'000));
    EXPECT_FALSE(step.signing());
    EXPECT_TRUE(step.error().isEmpty()) << step.error().toStdString();
    EXPECT_EQ(step.mode(), u"mailbox"_s);
    EXPECT_EQ(step.address(), u"ana@outlook.com"_s);
    EXPECT_TRUE(model.intake().mailboxes().empty());

    step.back();
    EXPECT_EQ(step.mode(), u"tiles"_s);
    EXPECT_EQ(back.count(), 0);
}

} // namespace first_source_over_a_store_test
} // namespace rz
