/*
 * Runs the hand-over facet's two background jobs, the export of everything and the cover sheet
 * preview, on a sample business and reads the results back with qpdf, pdftotext and unzip. The
 * fixture puts recorders in place of the model's folder chooser and its show-file hook, so a test
 * decides through `exportInto` whether a folder is picked and sees in `shown` what was revealed.
 * The jobs end later, on the event loop, so a test that starts one waits for its sentence, its
 * signal or an empty busy list before it looks at results. The last test hands one bundle to the
 * mail and compares mail, screen and cover sheet. The tools must be on the path, or the checks
 * that use them fail.
 */
#include "Email/EmailFacet.h"
#include "HandOver/CoverPreviewPages.h"
#include "HandOver/HandOverFacet.h"
#include "HandOver/HandOverPresenter.h"
#include "Ledger/LedgerFacet.h"
#include "app/model/SampleModel.h"
#include "bundle/ExportEverything.h"
#include "core/InterfaceAmounts.h"
#include "core/MoneyFormat.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <fstream>
#include <gtest/gtest.h>

namespace rz {
namespace export_and_preview_test {

using sample_model::SampleModel;

// Busy labels are compared whole, so both texts have to match the model's to the character, with
// the middle dot in front and the single ellipsis character at the end.
const QString exportingEntry = QStringLiteral("\u00B7Exporting everything…");
const QString previewEntry = QStringLiteral("\u00B7Preparing the preview…");

// Runs a command-line tool; its output, or nothing when it failed.
std::optional<QString> runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // A program that cannot be started also ends here, because waitForFinished then returns false.
    // The limit is 60 seconds; a crash and a non-zero exit code count as failure too.
    if (!process.waitForFinished(60'000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        return std::nullopt;
    }
    // A tool that succeeds without printing gives an empty string, not nullopt, so has_value()
    // alone tells whether the run succeeded.
    return QString::fromUtf8(process.readAllStandardOutput());
}

class HandOverExports : public ::testing::Test {
protected:
    HandOverExports() {
        // Leaving `exportInto` empty means `then` is not called, which is how a cancelled panel
        // looks to the model. With a folder set, `then` runs inside the chooser itself, so the
        // export is already under way when exportEverything returns.
        model.chooseFolder = [this](const QString& prompt, const QString&,
                                    std::function<void(const std::filesystem::path&)> then) {
            prompts << prompt;
            if (exportInto) {
                then(*exportInto);
            }
        };
        model.showSavedFile = [this](const QString& path) { shown << path; };
    }

    // Runs the event loop until no label is left, for two minutes at most, and gives false on
    // timeout. It returns at once when nothing is busy, so it is of use only after the work has
    // been started.
    bool waitUntilIdle() {
        return QTest::qWaitFor([this] { return model.busy().isEmpty(); }, 120'000);
    }
    std::string periodID(const std::string& start) { return sample.period(start).id; }

    SampleModel sample;
    // Bound to a part of `sample`, so it has to stay declared after it: members are initialised in
    // the order of their declaration.
    AppModel& model = sample.model;
    std::optional<std::filesystem::path> exportInto;
    QStringList prompts;
    QStringList shown;
};

TEST_F(HandOverExports, ACancelledPanelStartsNothing) {
    int calls = 0;
    EXPECT_FALSE(model.handOver().exportEverything([&](const QString&) { ++calls; }));
    EXPECT_EQ(prompts, QStringList{QStringLiteral("Export Here")});
    EXPECT_TRUE(model.busy().isEmpty());
    // Runs the event loop for a moment, so that a callback queued by mistake would arrive before
    // the count is checked.
    QTest::qWait(50);
    EXPECT_EQ(calls, 0);

    // This model's folder holds no store. It shares the recording chooser, and a folder is now
    // ready to be picked, so a false result can no longer come from a cancelled panel; the prompt
    // list staying at one entry shows the chooser was not asked.
    AppModel bare(sample_model::servicesIn(sample.folder.path() / "none", sample.clock));
    bare.chooseFolder = model.chooseFolder;
    exportInto = sample.folder.path();
    EXPECT_FALSE(bare.handOver().exportEverything([&](const QString&) { ++calls; }));
    EXPECT_EQ(prompts.size(), 1) << "no panel without a store";
}

TEST_F(HandOverExports, EverythingIsWrittenAsPlainFilesAndTheFolderIsShown) {
    exportInto = sample.folder.path() / "Exports";
    std::filesystem::create_directories(*exportInto);
    QStringList sentences;
    ASSERT_TRUE(
        model.handOver().exportEverything([&](const QString& sentence) { sentences << sentence; }));
    // The event loop has not run since the export began, so its label must still be there. It is
    // gone once the sentence has arrived.
    EXPECT_EQ(model.busy(), QStringList{exportingEntry});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sentences.isEmpty(); }, 120'000));
    EXPECT_TRUE(model.busy().isEmpty());

    ASSERT_EQ(sentences.size(), 1);
    // The first group catches the number of originals and the second the name of the export
    // folder, which ends in a date and four more digits. The curly quotes belong to the sentence
    // but stay outside the group, so the captured name can be used as a path.
    const QRegularExpression said(QStringLiteral(
        "^(\\d+) originals from 1 businesses, and every table, in “(Rizozazez Zudur export "
        "\\d{4}-\\d\\d-\\d\\d \\d{4})”\\.$"));
    const QRegularExpressionMatch match = said.match(sentences.front());
    ASSERT_TRUE(match.hasMatch()) << sentences.front().toStdString();
    // The path is built from the name in the sentence, so a sentence naming another folder than
    // the one written makes the checks below fail. `shown` must hold exactly this path, once.
    const std::filesystem::path folder = *exportInto / match.captured(2).toStdString();
    EXPECT_EQ(shown, QStringList{QString::fromStdString(folder.string())});

    // The originals read back as the PDFs they were, without the program.
    int pdfs = 0;
    int originals = 0;
    // The originals may lie in subfolders, so the walk is recursive. Directories are passed over
    // and only files are counted, to be comparable with the number in the sentence.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder / "originals")) {
        if (!entry.is_regular_file()) {
            continue;
        }
        ++originals;
        // The comparison is case-sensitive: a file ending in .PDF would count as an original but
        // would not go through qpdf.
        if (entry.path().extension() == ".pdf") {
            ++pdfs;
            EXPECT_TRUE(
                runTool(QStringLiteral("qpdf"),
                        {QStringLiteral("--check"), QString::fromStdString(entry.path().string())})
                    .has_value())
                << entry.path();
        }
    }
    EXPECT_EQ(originals, match.captured(1).toInt());
    // Without this, an export holding no PDF at all would pass with qpdf never run.
    EXPECT_GT(pdfs, 0);
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "README.txt"));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "ledger-all.csv"));
}

TEST_F(HandOverExports, UnreadableFilesAreCountedAndAFailedExportShowsNothing) {
    // Takes the stored path of one document that has an original. The file is removed below while
    // its row stays, so the export finds exactly one original it cannot read and has to go on with
    // the rest.
    const std::string path = sample.store().writer().read([](Connection& c) {
        return c
            .fetchValue<std::string>(
                "SELECT original_path FROM document WHERE original_path IS NOT NULL LIMIT 1")
            .value();
    });
    std::filesystem::remove(sample.store().url(path));
    exportInto = sample.folder.path() / "Exports";
    QString sentence;
    ASSERT_TRUE(model.handOver().exportEverything([&](const QString& said) { sentence = said; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sentence.isEmpty(); }, 120'000));
    EXPECT_TRUE(
        sentence.endsWith(QStringLiteral("”. 1 file couldn't be read; README.txt lists it.")))
        << sentence.toStdString();

    // A file where the folder should be: the writer's own failure, no folder shown.
    shown.clear();
    // The chosen path is a regular file, so no folder can be created under it. The call still
    // returns true, because the panel was answered and the job began; the failure comes only
    // through the sentence.
    exportInto = sample.folder.path() / "a file";
    std::ofstream(*exportInto) << "in the way";
    // An empty sentence means "not ended yet" to the wait below. Left uncleared, the text of the
    // first export would end that wait at once and be checked in place of the second one.
    sentence.clear();
    ASSERT_TRUE(model.handOver().exportEverything([&](const QString& said) { sentence = said; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sentence.isEmpty(); }, 120'000));
    // Only the wording of success is ruled out; the text of the failure itself is not fixed here.
    EXPECT_FALSE(sentence.contains(QStringLiteral("originals from"))) << sentence.toStdString();
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(model.busy().isEmpty());
}

TEST_F(HandOverExports, ThePreviewIsTheRealCoverSheetMarkedAsAPreview) {
    const BundleScope october = BundleScope::ofPeriod(periodID("2026-10-01"));
    // Connected before the requests, so that no signal can be missed.
    QSignalSpy previews(&model.handOver(), &HandOverFacet::coverPreviewChanged);
    // The same preview is asked for twice without waiting. Requests are not merged: each adds its
    // own copy of the label, and each ends in its own signal.
    model.handOver().previewCoverSheet(october, QStringLiteral("October 2026"));
    model.handOver().previewCoverSheet(october, QStringLiteral("October 2026"));
    EXPECT_EQ(model.busy(), (QStringList{previewEntry, previewEntry}));
    ASSERT_TRUE(previews.wait(120'000));
    // The first to end takes every copy of the label with it.
    EXPECT_TRUE(model.busy().isEmpty());
    // The busy list is already empty while the second preview may still be running, so
    // waitUntilIdle would be no help here; the signals are counted instead.
    ASSERT_TRUE(QTest::qWaitFor([&] { return previews.count() == 2; }, 120'000));
    ASSERT_TRUE(model.handOver().coverPreview().has_value());
    EXPECT_EQ(model.handOver().coverPreview()->title, QStringLiteral("October 2026"));
    const QString firstID = model.handOver().coverPreview()->id;
    EXPECT_FALSE(firstID.isEmpty());

    const QString pdf = QString::fromStdString((sample.folder.path() / "preview.pdf").string());
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(model.handOver().coverPreview()->pdf);
    // Closing writes out what is still buffered. The tools open the file by its path and could
    // otherwise read a cut-off PDF.
    file.close();
    EXPECT_TRUE(runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf}).has_value());
    // The last argument, a single dash, sends the text to standard output, which is what runTool
    // returns.
    const std::optional<QString> text =
        runTool(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), QStringLiteral("-enc"),
                                              QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.has_value());
    EXPECT_TRUE(text->contains(QStringLiteral("PREVIEW"))) << text->toStdString();
    EXPECT_TRUE(text->contains(QStringLiteral("Stone Bay"))) << text->toStdString();
    EXPECT_EQ(model.errorMessage(), QString());
    EXPECT_TRUE(model.handOver().bundles(QString::fromStdString(periodID("2026-10-01"))).empty())
        << "a preview builds no bundle";

    // The sheet's pages, and its closing.
    CoverPreviewPages pages;
    // The preview was made before the pages got their model, so setModel has to pick up one that
    // is already there.
    pages.setModel(&model);
    EXPECT_TRUE(pages.shown());
    EXPECT_FALSE(pages.pages().isEmpty());
    EXPECT_FALSE(pages.render(0, 300).isNull());
    // Pages are numbered from 0, so size() is the first number without a page: with two pages, 0
    // and 1 render and 2 gives a null image.
    EXPECT_TRUE(pages.render(pages.pages().size(), 300).isNull());
    // Closing clears the preview in the facet, not just in the view.
    pages.close();
    EXPECT_FALSE(model.handOver().coverPreview().has_value());
    EXPECT_FALSE(pages.shown());
}

TEST_F(HandOverExports, APeriodWithNothingToHandOverGivesItsSentenceAndNoSheet) {
    model.handOver().previewCoverSheet(BundleScope::ofPeriod(periodID("2026-08-01")),
                                       QStringLiteral("August 2026"));
    // The job starts even for this period; that there is nothing to hand over comes out only while
    // it runs.
    EXPECT_EQ(model.busy(), QStringList{previewEntry});
    // The label may go before the message arrives, so a second wait looks for the message itself.
    // Its result is dropped because the comparison after it reports the actual text on failure.
    ASSERT_TRUE(waitUntilIdle());
    (void)QTest::qWaitFor([this] { return !model.errorMessage().isEmpty(); }, 20'000);
    EXPECT_EQ(model.errorMessage(),
              QStringLiteral("August 2026 has nothing to hand over yet: approve some documents "
                             "first."));
    EXPECT_FALSE(model.handOver().coverPreview().has_value());

    // Without a store the request ends silently: no label, no preview and no error message. The
    // short wait gives anything queued by mistake time to show up.
    AppModel bare(sample_model::servicesIn(sample.folder.path() / "none", sample.clock));
    bare.handOver().previewCoverSheet(BundleScope::ofPeriod(periodID("2026-10-01")),
                                      QStringLiteral("x"));
    EXPECT_TRUE(bare.busy().isEmpty());
    QTest::qWait(50);
    EXPECT_FALSE(bare.handOver().coverPreview().has_value());
    EXPECT_EQ(bare.errorMessage(), QString());
}

TEST(CoverPreviewPagesWithoutAPdf, BytesThatAreNoPdfGiveNoPagesButStillShow) {
    SampleModel sample;
    // The preview is set directly, with no build behind it. Whether the sheet shows depends on
    // there being a preview, not on its bytes being readable, so the title is kept and only the
    // page list is empty.
    sample.model.handOver().setCoverPreview(
        CoverPreview{QStringLiteral("id"), QStringLiteral("T"), QByteArray("not a pdf")});
    CoverPreviewPages pages;
    pages.setModel(&sample.model);
    EXPECT_TRUE(pages.shown());
    EXPECT_EQ(pages.title(), QStringLiteral("T"));
    EXPECT_TRUE(pages.pages().isEmpty());
}

// One October bundle whose foreign rates were all typed by hand, built
// without a signing certificate: the e-mail to the accountant, the
// hand-over screen and the cover sheet inside the bundle give the same
// figures, the same rate source and the same signature state.
TEST_F(HandOverExports, TheMailTheScreenAndTheCoverSheetOfOneBundleAgree) {
    const std::string october = periodID("2026-10-01");
    // Documents in MAD have no foreign rate and are left alone. The statement changes the store
    // behind the model's back, so the model is reloaded before the screen reads anything.
    sample.sql("UPDATE document SET rate_source = 'user' WHERE period_id = ? AND currency <> 'MAD'",
               {october});
    model.reload();
    model.setSelectedPeriodID(QString::fromStdString(october));
    HandOverPresenter screen;
    screen.setModel(&model);
    screen.refresh();
    screen.handToMail();
    ASSERT_TRUE(waitUntilIdle());
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.emails().emailDraft().has_value(); }, 60'000));
    // The table lines, the footnote and the options compared below are read after this refresh, so
    // they describe the state after the build.
    screen.refresh();
    ASSERT_TRUE(model.handOver().lastBundle().has_value());
    const std::string mail = model.emails().emailDraft()->body;

    const std::filesystem::path pdf = sample.folder.path() / "cover-sheet.pdf";
    // The word after the script becomes $0, so the archive is $1 and the target $2; passed as
    // arguments, the paths need no quoting of their own. The shell writes the PDF to a file
    // because runTool decodes standard output as UTF-8, which would spoil binary data. The cover
    // sheet has to be in the first file of the bundle.
    const std::optional<QString> zipped =
        runTool(QStringLiteral("sh"),
                {QStringLiteral("-c"), QStringLiteral("unzip -p \"$1\" cover-sheet.pdf > \"$2\""),
                 QStringLiteral("sh"),
                 QString::fromStdString(model.handOver().lastBundle()->files.front().string()),
                 QString::fromStdString(pdf.string())});
    ASSERT_TRUE(zipped.has_value());
    const std::optional<QString> read =
        runTool(QStringLiteral("pdftotext"),
                {QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                 QString::fromStdString(pdf.string()), QStringLiteral("-")});
    ASSERT_TRUE(read.has_value());
    // Line breaks become spaces, so that a row or phrase spread over two lines is still found by a
    // plain search.
    const QString cover = QString(*read).replace(QLatin1Char('\n'), QLatin1Char(' '));

    // The same figures: income and expenses each, never added together.
    const std::optional<PeriodTotals> totals =
        model.ledger().totals(QString::fromStdString(october));
    ASSERT_TRUE(totals.has_value());
    // Both sides need documents with amounts, so that real figures are compared below.
    ASSERT_GT(totals->income.documentsWithAmounts, 0);
    ASSERT_GT(totals->expenses.documentsWithAmounts, 0);
    const std::string expenses = Interface::amount(totals->expenses.total);
    const std::string income = Interface::amount(totals->income.total);
    EXPECT_NE(mail.find("total " + expenses + " in expenses and " + income + " in income."),
              std::string::npos)
        << mail;
    EXPECT_EQ(mail.find("total ."), std::string::npos) << mail;
    const QVariantList lines = screen.tableLines();
    // Takes the first line whose title starts with the given text. When there is none, the text
    // returned shows up in the failure message as the reason.
    const auto screenNet = [&](const QString& title) {
        for (const QVariant& each : lines) {
            if (each.toMap().value(QStringLiteral("title")).toString().startsWith(title)) {
                return each.toMap().value(QStringLiteral("net")).toString().toStdString();
            }
        }
        return std::string("(no line)");
    };
    // Pointers into `totals`, which outlives the loop. Both pairs get the same type, as the names
    // decay to const char* whatever their length.
    for (const auto& [name, line] :
         {std::pair{"Expenses", &totals->expenses}, std::pair{"Income", &totals->income}}) {
        // With 5 documents and a net of 1,234.50 the row sought is "Expenses 5 1,234.50". The
        // count is that of all documents, not only of those with amounts.
        const QString row =
            QStringLiteral("%1 %2 %3")
                .arg(QString::fromLatin1(name), QString::number(line->documents),
                     QString::fromStdString(MoneyFormat::digits(line->net, ",", ".")));
        EXPECT_TRUE(cover.contains(row)) << row.toStdString() << "\n" << cover.toStdString();
        EXPECT_TRUE(
            cover.contains(QString::fromStdString(MoneyFormat::digits(line->total, ",", "."))));
        // The sample's income is one category: its line is the income's.
        EXPECT_EQ(screenNet(QString::fromLatin1(name)), MoneyFormat::digits(line->net, ",", "."))
            << name;
    }

    // The same rate source: the rates typed by hand, never the bank's.
    EXPECT_TRUE(cover.contains(QStringLiteral("rates you entered"))) << cover.toStdString();
    EXPECT_TRUE(screen.footnote().contains(QStringLiteral("rates you entered")))
        << screen.footnote().toStdString();
    EXPECT_FALSE(screen.footnote().contains(QStringLiteral("Central Bank")));
    EXPECT_FALSE(screen.footnote().contains(QStringLiteral("Al-Maghrib")));

    // The same signature state: not signed, and the mail promises no signature.
    EXPECT_FALSE(coverSheetSigned(*model.handOver().lastBundle()));
    EXPECT_TRUE(cover.contains(QStringLiteral("Not signed"))) << cover.toStdString();
    // The word may not occur at all, not even in a sentence saying that there is none. What the
    // mail offers instead is the list of SHA-256 sums.
    EXPECT_EQ(mail.find("signature"), std::string::npos) << mail;
    EXPECT_NE(mail.find("lists each file's SHA-256 so you can verify nothing changed"),
              std::string::npos)
        << mail;
    // Kept in one named list, because the two iterators of the search must come from the same
    // container.
    const QVariantList options = screen.options();
    const auto row = std::find_if(options.begin(), options.end(), [](const QVariant& each) {
        return each.toMap().value(QStringLiteral("key")) == QStringLiteral("cover");
    });
    // Has to stop the test here: `row` is dereferenced next, which is not allowed for the end
    // iterator.
    ASSERT_NE(row, options.end());
    EXPECT_TRUE(row->toMap()
                    .value(QStringLiteral("note"))
                    .toString()
                    .contains(QStringLiteral("Not signed")));
}

} // namespace export_and_preview_test
} // namespace rz
