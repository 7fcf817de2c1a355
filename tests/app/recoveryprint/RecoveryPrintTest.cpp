/*
 * Exercises the recovery page and the print module that makes it. One test prints a fresh key to a
 * PDF through QPrinter and reads the text back with the external pdftotext tool, so it checks what
 * lands on paper and not just the string handed over. The others load the module and check the
 * message shown when it cannot be had.
 */
#include "recoveryprint/RecoveryPrint.h"

#include "Settings/SecurityPresenters.h"
#include "core/Localized.h"
#include "store/crypto/RecoveryKey.h"
#include "support/ModuleRefusals.h"
#include "support/TemporaryFolder.h"

#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace rz {
namespace recovery_print_test {

// The text pdftotext reads in a PDF file.
QString pdfText(const std::filesystem::path& file) {
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"),
                 {QStringLiteral("-layout"), QString::fromStdString(file.string()),
                  QStringLiteral("-")});
    // False covers both a tool that could not start and one still running after 30 seconds, and
    // either way the caller gets an empty string.
    if (!reader.waitForFinished(30000))
        return {};
    return QString::fromUtf8(reader.readAllStandardOutput());
}

TEST(RecoveryPrint, ThePageHoldsTheTitleEveryNumberedWordAndTheWarning) {
    testing::TemporaryFolder folder;
    const auto file = folder.path() / "page.pdf";
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(file.string()));
    const RecoveryKey key = RecoveryKey::generate();
    QStringList words;
    for (const auto& word : key.words())
        words << QString::fromStdString(word);
    printMonospacedText(printer, recoveryWordsPrintText(words), 13);

    const QString read = pdfText(file);
    // Stops here because each later check would fail on an empty string and hide the real cause.
    ASSERT_FALSE(read.isEmpty()) << "no text in the PDF, or pdftotext missing";
    EXPECT_TRUE(read.contains(QStringLiteral("Rizozazez Zudur recovery key")));
    EXPECT_TRUE(read.contains(QStringLiteral(
        "Keep this page safe. Anyone with these words and your store can open it.")));
    // The -layout option pads columns with spaces; collapsing each run to one lets a cell such as
    // "7. word" match at any column width.
    const QString flat = read.simplified();
    for (int i = 0; i < 24; ++i) {
        const QString cell = QStringLiteral("%1. %2").arg(i + 1).arg(words[i]);
        EXPECT_TRUE(flat.contains(cell)) << cell.toStdString() << "\n" << read.toStdString();
    }
    // Numbers run down the columns: the first line reads 1, 7, 13, 19.
    const QRegularExpression firstRow(QStringLiteral("1\\. \\S+ +7\\. \\S+ +13\\. \\S+ +19\\. "));
    // Uses the unflattened text: the pattern allows only spaces between cells, so all four numbers
    // must share one printed line.
    EXPECT_TRUE(read.contains(firstRow)) << read.toStdString();
}

TEST(PrintModule, LoadsTheBuiltModuleAndRefusesWhatIsNotOne) {
    ASSERT_NE(PrintModule::get(), nullptr);
    testing::expectRefusesWhatIsNotTheModule("rizozazez-print.so", [](const std::filesystem::path& path) {
        return PrintModule::load(path).has_value();
    });
}

TEST(PrintModule, AMissingModuleIsNamedInEveryLanguage) {
    for (const char* locale : {"en", "fr", "ar"}) {
        Interface::setLocale([locale] { return std::string(locale); });
        const std::string message = printUnavailableMessage();
        EXPECT_NE(message.find("rizozazez-print.so"), std::string::npos) << locale;
        // The English wording must be gone, which catches a message that silently fell back to
        // English.
        if (std::string(locale) != "en") {
            EXPECT_EQ(message.find("Reinstall"), std::string::npos) << locale;
        }
    }
    // The locale is set through a static call, so without this the last one, ar, would carry over
    // into later tests.
    Interface::setLocale(nullptr);
}

} // namespace recovery_print_test
} // namespace rz
