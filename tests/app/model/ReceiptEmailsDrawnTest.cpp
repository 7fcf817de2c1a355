// Receipt e-mails (an HTML body, no attachment) taken in by the model's own
// intakes are drawn by the web engine renderer the program hands them: a file
// added by hand and a file in a watched folder. The drawn page is read back
// with poppler's pdftotext. (The mailbox's road runs against Dovecot, beside
// the other mailbox peers.)
#include "Intake/IntakeFacet.h"
#include "app/model/DrawnReceipts.h"
#include "app/model/ModelOverStore.h"
#include "mail/ProcessEmailRenderer.h"
#include "support/TemporaryFolder.h"

#include <QTest>
#include <fstream>
#include <gtest/gtest.h>

namespace rz {
namespace receipt_emails_drawn_test {

namespace fs = std::filesystem;
using model_over_store::ModelOverStore;

class ReceiptEmailsDrawn : public ::testing::Test {
protected:
    ReceiptEmailsDrawn() {
        AppServices services = model_over_store::testServices();
        services.emailRenderer = drawn_receipts::patientRenderer();
        model = std::make_unique<AppModel>(std::move(services));
        model->setStore(std::shared_ptr<Store>(std::shared_ptr<Store>(), &books.store()));
        model->reload();
        // The sample has receipt e-mails of its own.
        sampleBodies = books.value<std::string>("SELECT group_concat(id) FROM document WHERE "
                                                "origin_kind = 'email_body'")
                           .value_or("");
    }
    ~ReceiptEmailsDrawn() override { model->intake().stopFolderWatchers(); }

    // A receipt mail written a day before the model's clock, so that a scan
    // does not take it for a file still being written.
    fs::path writeMail(const fs::path& path, const std::string& number) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << drawn_receipts::receiptMail(number);
        fs::last_write_time(path, std::chrono::file_clock::from_sys(ledger_books::now() -
                                                                    std::chrono::hours(24)));
        return path;
    }

    bool waitForToast() {
        return QTest::qWaitFor(
            [&] { return !model->toast().isEmpty() && model->busy().isEmpty(); }, 400'000);
    }

    // The text of the drawn page of the one document from an e-mail body, or
    // what was found instead.
    std::string drawnText() {
        const auto path = books.value<std::string>(
            "SELECT original_path FROM document WHERE origin_kind = 'email_body' AND "
            "instr(?, id) = 0",
            {sampleBodies});
        if (!path) {
            return "no new document from an e-mail body";
        }
        const std::vector<std::uint8_t> pdf = books.store().readFile(*path);
        const std::string text = drawn_receipts::pdfText(pdf);
        return text.empty() ? *path + ": " + std::to_string(pdf.size()) + " bytes, no text" : text;
    }

    ModelOverStore books;
    std::unique_ptr<AppModel> model;
    std::string sampleBodies;
    testing::TemporaryFolder temporary;
};

// The program never loads the web engine itself: its renderer draws in a
// process of its own, found from the program.
TEST(ReceiptEmailRenderer, the_programs_renderer_lays_mail_out_680_points_wide_for_15_seconds) {
    const auto renderer =
        std::dynamic_pointer_cast<ProcessEmailRenderer>(AppServices::standardEmailRenderer());
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->viewWidth, 680);
    EXPECT_EQ(renderer->timeout, 15);
    renderer->timeout = 120;
    RenderableEmail email;
    email.html = "RIDE-2026-0119 total 42,50";
    email.isPlainText = true;
    const std::string text = drawn_receipts::pdfText(renderer->render(email));
    EXPECT_NE(text.find("RIDE-2026-0119 total 42,50"), std::string::npos) << text;
}

TEST_F(ReceiptEmailsDrawn, a_receipt_mail_added_by_hand_is_drawn_and_read_back) {
    const fs::path mail = writeMail(temporary.path() / "ride.eml", "RIDE-2026-0117");
    model->intake().addDocuments({mail}, false, std::nullopt);
    ASSERT_TRUE(waitForToast());
    EXPECT_TRUE(model->errorMessage().isEmpty()) << model->errorMessage().toStdString();
    EXPECT_TRUE(model->toast().startsWith(QStringLiteral("Added 1 "))) << model->toast().toStdString();
    const std::string text = drawnText();
    EXPECT_NE(text.find("RIDE-2026-0117"), std::string::npos) << text;
    EXPECT_NE(text.find("42,50"), std::string::npos) << text;
}

TEST_F(ReceiptEmailsDrawn, a_receipt_mail_in_a_watched_folder_is_drawn_and_read_back) {
    const fs::path folder = temporary.path() / "Mail";
    writeMail(folder / "ride.eml", "RIDE-2026-0118");
    model->intake().watchFolder(folder);
    ASSERT_TRUE(model->errorMessage().isEmpty()) << model->errorMessage().toStdString();
    ASSERT_TRUE(waitForToast());
    EXPECT_NE(model->toast().toStdString().find(": 1 new document to review"), std::string::npos)
        << model->toast().toStdString();
    const std::string text = drawnText();
    EXPECT_NE(text.find("RIDE-2026-0118"), std::string::npos) << text;
    EXPECT_NE(text.find("Thanks for riding"), std::string::npos) << text;
}

} // namespace receipt_emails_drawn_test
} // namespace rz
