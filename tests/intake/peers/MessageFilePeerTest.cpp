#include "intake/FileIntake.h"
#include "intake/MessageFiles.h"
#include "intake/PipelineFixture.h"
#include "mailrender/WebEmailRenderer.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

// Message files written by Python's e-mail package, and receipt bodies drawn
// by the web engine's renderer, taken in whole.
namespace rz {
namespace message_file_peer_test {

using namespace pipeline_fixture;
using namespace message_files;
namespace fs = std::filesystem;

// The web engine runs offscreen, and, as the administrator (CI runs as
// root), with its sandbox off, which it needs there.
const bool engineEnvironment = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("QT_LOGGING_RULES", "qt.webenginecontext.debug=false;qt.webenginecontext.info=false", 0);
    if (geteuid() == 0) {
        setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    }
    return true;
}();

struct MessageFilePeerTest : ::testing::Test {
    IntakeStore books;
    testing::TemporaryFolder work;
};

// Python folds the base64, encodes the non-ASCII file name after RFC 2231
// and nests the bodies in multipart/alternative inside multipart/mixed.
TEST_F(MessageFilePeerTest, a_message_written_by_python_gives_its_attachment_under_its_own_name) {
    const fs::path pdf = work.path() / "facture.pdf";
    std::ofstream(pdf, std::ios::binary) << printedPdf(invoiceLines());
    const fs::path eml = work.path() / "python.eml";
    const std::string script =
        "import sys\n"
        "from email.message import EmailMessage\n"
        "m = EmailMessage()\n"
        "m['From'] = 'Atelier Lumière <factures@atelier-lumiere.fr>'\n"
        "m['To'] = 'compta@atelier-nord.fr'\n"
        "m['Subject'] = 'Votre facture d’octobre'\n"
        "m['Message-ID'] = '<python-1@atelier-lumiere.fr>'\n"
        "m.set_content('Bonjour, voici la facture.')\n"
        "m.add_alternative('<p>Bonjour, voici la facture.</p>', subtype='html')\n"
        "m.add_attachment(open(sys.argv[1], 'rb').read(), maintype='application', "
        "subtype='pdf', filename='Facture d’octobre – 0042.pdf')\n"
        "open(sys.argv[2], 'wb').write(bytes(m))\n";
    const fs::path scriptFile = work.path() / "write.py";
    std::ofstream(scriptFile) << script;
    const std::string command = std::string(RZ_PYTHON3) + " '" + scriptFile.string() + "' '" +
                                pdf.string() + "' '" + eml.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    const FileIntake intake{Pipeline(*books.store)};
    const auto report =
        intake.ingest(messageItem(readFile(eml.string()), "python.eml"), std::nullopt, now());
    ASSERT_EQ(report.entries.size(), 1u);
    EXPECT_EQ(report.entries[0].name, "python.eml/Facture d’octobre – 0042.pdf");
    ASSERT_EQ(report.created().size(), 1u);
    EXPECT_EQ(books.document(report.created()[0]).totalMinor, 12000);
    EXPECT_EQ(books.count("SELECT count(*) FROM message WHERE triage = 'kept' AND subject = ?",
                          {"Votre facture d’octobre"}),
              1);
}

// The real renderer draws the receipt; the pipeline reads the amount back
// from the page it printed.
TEST_F(MessageFilePeerTest, a_receipt_body_drawn_by_the_web_engine_is_read_back_as_a_receipt) {
    auto renderer = std::make_shared<WebEmailRenderer>();
    renderer->timeout = 120;
    const FileIntake intake{Pipeline(*books.store), renderer};
    const auto report = intake.ingest(
        messageItem(mixed(
            head("Your ride receipt", "<ride-9@rides.example>", "Rides <receipts@rides.example>"),
            {htmlPart(receiptHTML("<p>Paid with card ending 4242</p>"))})),
        std::nullopt, now());

    ASSERT_EQ(report.created().size(), 1u)
        << report.skippedSentence().value_or("") << " "
        << books.store->writer()
               .read([](Connection& connection) {
                   return connection.fetchValue<std::string>("SELECT triage_reason FROM message");
               })
               .value_or("");
    const DocumentRecord document = books.document(report.created()[0]);
    EXPECT_EQ(document.originKind, DocumentRecord::OriginKind::emailBody);
    EXPECT_EQ(document.totalMinor, 4250);
    EXPECT_EQ(document.currency, Currency::eur());
}

} // namespace message_file_peer_test
} // namespace rz
