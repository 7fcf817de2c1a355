#include "Business/BusinessFacet.h"
#include "Intake/IntakeFacet.h"
#include "app/model/ModelOverStore.h"
#include "app/support/ModelServices.h"
#include "core/Localized.h"
#include "export/ZipOutput.h"
#include "export/ZipWriter.h"
#include "intake/MessageFiles.h"
#include "intake/Pipeline.h"
#include "intake/PrintedInvoices.h"
#include "sources/DroppedFiles.h"
#include "sources/WatchedFolders.h"
#include "support/TemporaryFolder.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <cairo.h>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <optional>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace rz {
namespace app_model_intake_test {

namespace fs = std::filesystem;
using model_over_store::ModelOverStore;

void writeBytes(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string printedInvoice(const std::string& number) {
    return pipeline_fixture::printedPdf(pipeline_fixture::invoiceLines(number));
}

// A photographed page: the invoice's lines drawn into a PNG, with no text
// layer, so only reading the picture finds them.
std::string scannedInvoice() {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1240, 1754);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    double y = 160;
    for (const auto& line : pipeline_fixture::invoiceLines("F-2026-0077")) {
        cairo_set_font_size(cr, line.size * 2.2);
        cairo_move_to(cr, 120, y);
        cairo_show_text(cr, (line.text + "   " + line.right).c_str());
        y += line.size * 4.6;
    }
    cairo_destroy(cr);
    std::string png;
    cairo_surface_write_to_png_stream(surface, testing::appendCairoBytes, &png);
    cairo_surface_destroy(surface);
    return png;
}

std::string zipOf(const std::vector<std::pair<std::string, std::string>>& entries) {
    DataZipOutput output;
    ZipWriter writer(output, pipeline_fixture::now());
    for (const auto& [name, bytes] : entries) {
        writer.add(name,
                   std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                   ZipWriter::Method::deflate);
    }
    writer.finish();
    const auto& data = output.data();
    return {data.begin(), data.end()};
}

std::string corpusFile(const std::string& relative) {
    std::ifstream in(fs::path(RZ_SHARED_DIR) / "corpus" / "einvoice" / relative, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool waitForRun(AppModel& model, int milliseconds = 180'000) {
    return QTest::qWaitFor([&] { return !model.toast().isEmpty() && model.busy().isEmpty(); },
                           milliseconds);
}

const RefusedFile* refusedNamed(const IntakeRefusals& report, const std::string& name) {
    for (const RefusedFile& file : report.files) {
        if (file.name == name) {
            return &file;
        }
    }
    return nullptr;
}

// A folder as a user hands it over: a printed invoice, a photographed one,
// an e-invoice, a ZIP of receipts, a saved e-mail with an invoice attached,
// a damaged file, one too large and a text file. Each is taken in on its own
// (one name in the progress line at a time), the model reloads as they come,
// and the run ends with one line and one report of what was not taken in.
TEST(AppModelIntake, a_folder_of_mixed_files_is_taken_in_one_file_at_a_time) {
    ModelOverStore books;
    AppModel& model = books.model;
    model.setSection(Section::library);
    testing::TemporaryFolder temporary;
    const fs::path folder = temporary.path() / "Handed over";
    writeBytes(folder / "a-invoice.pdf", printedInvoice("F-2026-0101"));
    writeBytes(folder / "b-scan.png", scannedInvoice());
    writeBytes(folder / "c-einvoice.xml", corpusFile("en16931/cii/CII_business_example_01.xml"));
    writeBytes(folder / "d-receipts.zip", zipOf({{"march.pdf", printedInvoice("F-2026-0102")},
                                                 {"old.zip", zipOf({{"x.pdf", "%PDF"}})}}));
    writeBytes(folder / "e-mail.eml",
               message_files::mixed(message_files::head("Votre facture", "<m1@atelier>"),
                                    {message_files::textPart("Bonjour, voici la facture."),
                                     message_files::filePart("application/pdf", "F-0103.pdf",
                                                             printedInvoice("F-2026-0103"))}));
    writeBytes(folder / "f-broken.pdf", "%PDF-1.7\n1 0 obj << /Type /Catalog >>\ngarbage");
    writeBytes(folder / "g-huge.pdf", "%PDF-1.7");
    fs::resize_file(folder / "g-huge.pdf", Pipeline::maxBytes + 1);
    writeBytes(folder / "h-notes.txt", "not a document");
    const std::int64_t before = *books.value<std::int64_t>("SELECT count(*) FROM document");

    std::vector<QStringList> progress;
    QObject::connect(&model, &AppModel::busyChanged, [&] { progress.push_back(model.busy()); });
    QSignalSpy reloads(&model, &AppModel::revisionChanged);
    model.intake().addDocuments({folder}, false, std::nullopt);
    ASSERT_TRUE(waitForRun(model));

    QStringList names;
    for (const char* name : {"a-invoice.pdf", "b-scan.png", "c-einvoice.xml", "d-receipts.zip",
                             "e-mail.eml", "f-broken.pdf", "g-huge.pdf", "h-notes.txt"}) {
        names << QString::fromLatin1(name);
    }
    QStringList started;
    for (const QStringList& busy : progress) {
        int running = 0;
        for (const QString& entry : busy) {
            running += names.contains(entry) ? 1 : 0;
        }
        EXPECT_LE(running, 1) << busy.join(QStringLiteral(", ")).toStdString();
        if (!busy.isEmpty() && names.contains(busy.front()) &&
            (started.isEmpty() || started.back() != busy.front())) {
            started << busy.front();
        }
    }
    EXPECT_EQ(started, names);
    EXPECT_GE(reloads.count(), names.size());

    const std::int64_t added = *books.value<std::int64_t>("SELECT count(*) FROM document") - before;
    EXPECT_GE(added, 4) << model.toast().toStdString();
    EXPECT_TRUE(model.toast().startsWith(
        QString::fromStdString(L("Added %lld documents to review", {added}))))
        << model.toast().toStdString();
    EXPECT_EQ(*books.value<std::int64_t>(
                  "SELECT count(*) FROM document WHERE origin_kind = 'manual' AND origin_path "
                  "LIKE ?",
                  {(folder / "%").string()}),
              added - 1)
        << "every file added from the folder but the ZIP's member keeps its own path";
    EXPECT_EQ(model.section(), Section::review);

    // Failures are named in the report, not one alert after another.
    EXPECT_TRUE(model.errorMessage().isEmpty()) << model.errorMessage().toStdString();
    ASSERT_TRUE(model.intake().intakeReport());
    const IntakeRefusals& report = *model.intake().intakeReport();
    EXPECT_EQ(report.summary, model.toast().toStdString());
    const RefusedFile* huge = refusedNamed(report, "g-huge.pdf");
    ASSERT_NE(huge, nullptr);
    EXPECT_TRUE(huge->failed);
    const std::string englishTooLarge = IngestError(IngestError::Case::tooLarge).description();
    EXPECT_EQ(huge->reason, englishTooLarge);
    const RefusedFile* notes = refusedNamed(report, "h-notes.txt");
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->reason, "not a kind of file it reads");
    EXPECT_FALSE(notes->failed);
    const RefusedFile* nested = refusedNamed(report, "d-receipts.zip/old.zip");
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->reason, "a zip inside a zip");
    EXPECT_NE(refusedNamed(report, "f-broken.pdf"), nullptr);
    EXPECT_EQ(refusedNamed(report, "a-invoice.pdf"), nullptr);

    // The report stays on screen until it is closed: a change of language
    // meanwhile words it anew, its summary and every reason.
    Interface::setLocale([] { return std::string("fr"); });
    const auto english = qScopeGuard([] { Interface::setLocale(nullptr); });
    EXPECT_EQ(notes->reason.text(), "un type de fichier non lu");
    EXPECT_EQ(nested->reason.text(), "un zip dans un zip");
    EXPECT_EQ(huge->reason.text(), IngestError(IngestError::Case::tooLarge).description());
    EXPECT_NE(huge->reason.text(), englishTooLarge);
    EXPECT_TRUE(report.summary.text().starts_with(L("Added %lld documents to review", {added})))
        << report.summary.text();
    EXPECT_NE(report.summary.text(), model.toast().toStdString());
}

// HOME and XDG_RUNTIME_DIR pointed at folders of the test while it runs, so
// that a "Nextcloud" folder there is this user's sync folder.
class SyncProgramHome {
public:
    explicit SyncProgramHome(const fs::path& root)
        : home_(saved("HOME")), runtime_(saved("XDG_RUNTIME_DIR")) {
        fs::create_directories(root / "home" / "Nextcloud");
        fs::create_directories(root / "run" / "Nextcloud");
        ::setenv("HOME", (root / "home").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
    }
    ~SyncProgramHome() {
        restore("HOME", home_);
        restore("XDG_RUNTIME_DIR", runtime_);
        if (listener_ >= 0) {
            ::close(listener_);
        }
    }
    // A sync program's socket that takes requests (and answers none).
    void listen(const fs::path& root) {
        listener_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = (root / "run" / "Nextcloud" / "socket").string();
        std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
        ASSERT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        ASSERT_EQ(::listen(listener_, 8), 0);
    }

private:
    static std::optional<std::string> saved(const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }
    static void restore(const char* name, const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    std::optional<std::string> home_;
    std::optional<std::string> runtime_;
    int listener_ = -1;
};

// An empty file in a sync folder is a placeholder: its download is asked for,
// the file is waited for and read once it has come down, and the run says so
// once the wait is over; with no sync program to ask, it is left and named.
TEST(AppModelIntake, a_sync_programs_placeholder_is_read_once_it_has_come_down) {
    Interface::setLocale([] { return std::string("en"); });
    ModelOverStore books;
    AppModel& model = books.model;
    testing::TemporaryFolder temporary;
    SyncProgramHome sync(temporary.path());
    const fs::path placeholder = temporary.path() / "home" / "Nextcloud" / "bill.pdf";
    writeBytes(placeholder, "");
    const std::int64_t before = *books.value<std::int64_t>("SELECT count(*) FROM document");

    // No sync program answers: nothing is read, and the toast says why.
    model.intake().addDocuments({placeholder}, false, std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.toast().isEmpty(); }, 20'000));
    EXPECT_EQ(model.toast().toStdString(),
              "1 file still in the cloud and not on this computer: add it again once it has "
              "downloaded");
    EXPECT_EQ(*books.value<std::int64_t>("SELECT count(*) FROM document"), before);
    for (const auto& [language, sentence] : std::vector<std::pair<std::string, std::string>>{
             {"fr", "1 fichier encore dans le cloud et pas sur cet ordinateur\u00A0: ajoutez-le à "
                    "nouveau une fois téléchargé"},
             {"ar", "1 ملف ما زال في السحابة وليس على هذا الحاسوب: أضفه مجددًا بعد تنزيله"}}) {
        Interface::setLocale([code = language] { return code; });
        model.setToast(QString());
        model.intake().addDocuments({placeholder}, false, std::nullopt);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !model.toast().isEmpty(); }, 20'000));
        EXPECT_EQ(model.toast().toStdString(), sentence);
    }
    Interface::setLocale([] { return std::string("en"); });

    // A sync program takes the request; the file comes down a moment later.
    sync.listen(temporary.path());
    model.setToast(QString());
    QStringList waited;
    const auto watching = QObject::connect(&model, &AppModel::busyChanged, [&] {
        for (const QString& entry : model.busy()) {
            waited << entry;
        }
    });
    model.intake().addDocuments({placeholder}, false, std::nullopt);
    EXPECT_TRUE(waited.contains(QString::fromUtf8("\u00B7Waiting for 1 file from the cloud…")));
    QTimer::singleShot(1500, [&] { writeBytes(placeholder, printedInvoice("F-2026-0301")); });
    ASSERT_TRUE(waitForRun(model, 60'000));
    EXPECT_TRUE(model.toast().startsWith(QStringLiteral("Added 1 document to review")))
        << model.toast().toStdString();
    EXPECT_EQ(*books.value<std::int64_t>("SELECT count(*) FROM document"), before + 1);
    QObject::disconnect(watching);
    Interface::setLocale(nullptr);
}

TEST(AppModelIntake, one_new_document_is_selected_in_review_and_two_leave_the_selection) {
    ModelOverStore books;
    AppModel& model = books.model;
    testing::TemporaryFolder temporary;
    const QString selectedBefore = model.selectedReviewID();

    writeBytes(temporary.path() / "one.pdf", printedInvoice("F-2026-0201"));
    model.intake().addDocuments({temporary.path() / "one.pdf"}, false, std::nullopt);
    ASSERT_TRUE(waitForRun(model));
    const auto created = books.value<std::string>("SELECT id FROM document WHERE origin_path = ?",
                                                  {(temporary.path() / "one.pdf").string()});
    ASSERT_TRUE(created);
    EXPECT_EQ(model.selectedReviewID().toStdString(), *created);
    EXPECT_FALSE(model.intake().intakeReport());

    model.setToast({});
    model.setSelectedReviewID(selectedBefore);
    writeBytes(temporary.path() / "two" / "a.pdf", printedInvoice("F-2026-0202"));
    writeBytes(temporary.path() / "two" / "b.pdf", printedInvoice("F-2026-0203"));
    model.intake().addDocuments({temporary.path() / "two"}, false, std::nullopt);
    ASSERT_TRUE(waitForRun(model));
    EXPECT_EQ(model.selectedReviewID(), selectedBefore);
    EXPECT_EQ(model.toast(), QStringLiteral("Added 2 documents to review"));
}

// Mail-server lookups that hang, more of them than a laptop has worker
// threads, must not keep a dropped file at "Reading…": the network waits
// have threads of their own.
TEST(AppModelIntake, a_dropped_file_is_read_while_every_network_wait_hangs) {
    ModelOverStore books;
    AppModel& model = books.model;
    testing::TemporaryFolder temporary;
    // Released at the end whatever happens, so that no lookup outlives the
    // test; the workers get their threads back.
    struct Hang {
        QThreadPool& workers = *QThreadPool::globalInstance();
        const int threads = workers.maxThreadCount();
        std::promise<void> promise;
        std::shared_future<void> released = promise.get_future().share();
        bool over = false;
        void end() {
            if (!over) {
                over = true;
                promise.set_value();
            }
        }
        ~Hang() {
            end();
            workers.setMaxThreadCount(threads);
        }
    } hang;
    hang.workers.setMaxThreadCount(2);
    model.intake().mailAccess.lookupLimit = std::chrono::minutes(5);
    model.intake().mailAccess.lookup = [released = hang.released](const std::string&, bool,
                                                                  Instant) {
        released.wait();
        return MailServerSettings{};
    };
    int answered = 0;
    for (int lookup = 0; lookup < 12; ++lookup) {
        model.intake().lookUpMailServer(QStringLiteral("ana@example.org"),
                                        [&answered](MailServerSettings) { ++answered; });
    }

    writeBytes(temporary.path() / "dropped.pdf", printedInvoice("F-2026-0301"));
    model.intake().addDocuments({temporary.path() / "dropped.pdf"}, false, std::nullopt);
    ASSERT_TRUE(waitForRun(model, 60'000));
    EXPECT_TRUE(books.value<std::string>("SELECT id FROM document WHERE origin_path = ?",
                                         {(temporary.path() / "dropped.pdf").string()}));
    EXPECT_EQ(answered, 0);

    hang.end();
    EXPECT_TRUE(QTest::qWaitFor([&] { return answered == 12; }, 30'000));
}

// A run does not go on writing into a store that was closed meanwhile.
TEST(AppModelIntake, closing_the_store_ends_the_run_after_the_file_being_read) {
    ModelOverStore books;
    AppModel& model = books.model;
    testing::TemporaryFolder temporary;
    for (const char* number : {"F-2026-0701", "F-2026-0702", "F-2026-0703"}) {
        writeBytes(temporary.path() / "run" / (std::string(number) + ".pdf"),
                   printedInvoice(number));
    }
    const std::int64_t before = *books.value<std::int64_t>("SELECT count(*) FROM document");
    model.intake().addDocuments({temporary.path() / "run"}, false, std::nullopt);
    model.setStore(nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.busy().isEmpty(); }, 60'000));
    QTest::qWait(200);
    EXPECT_TRUE(model.busy().isEmpty());
    EXPECT_LE(*books.value<std::int64_t>("SELECT count(*) FROM document") - before, 1);
    EXPECT_TRUE(model.toast().isEmpty());
}

// Notes files and bundles are sorted out before anything is taken in.
TEST(AppModelIntake, notes_files_and_bundles_are_not_taken_in_as_documents) {
    ModelOverStore books;
    AppModel& model = books.model;
    testing::TemporaryFolder temporary;
    const std::int64_t before = *books.value<std::int64_t>("SELECT count(*) FROM document");

    // A notes file by its name, whatever the letter case; it is no notes
    // file. It is read off the main thread: nothing is known of it yet when
    // the call returns. One larger than the largest notes file is refused by
    // its size (a sparse file: its bytes are never there to read).
    writeBytes(temporary.path() / "Annotations-March.JSON", "{}");
    writeBytes(temporary.path() / "annotations-huge.json", "[");
    fs::resize_file(temporary.path() / "annotations-huge.json", 40'000'000);
    for (const char* name : {"Annotations-March.JSON", "annotations-huge.json"}) {
        model.intake().addDocuments({temporary.path() / name}, false, std::nullopt);
        EXPECT_FALSE(model.blocked()) << name;
        ASSERT_TRUE(QTest::qWaitFor([&] { return model.blocked().has_value(); }, 20'000)) << name;
        EXPECT_EQ(
            model.blocked()->message,
            QString::fromStdString(std::string(name) + " isn't a Rizozazez Zudur notes file."));
        model.setBlocked(std::nullopt);
    }

    // A ZIP beside an ordinary store is read for notes only.
    writeBytes(temporary.path() / "receipts.zip",
               zipOf({{"march.pdf", printedInvoice("F-2026-0301")}}));
    model.intake().addDocuments({temporary.path() / "receipts.zip"}, false, std::nullopt);
    EXPECT_EQ(model.toast(), QStringLiteral("No notes in receipts.zip"));
    EXPECT_TRUE(model.busy().isEmpty());
    EXPECT_EQ(*books.value<std::int64_t>("SELECT count(*) FROM document"), before);

    // Without a store it is offered for opening, and its inbox is kept.
    AppModel empty(model_services::servicesOver());
    empty.intake().dropInboxRoot = temporary.path() / "Drops";
    const fs::path inbox = DroppedFiles::makeInbox(empty.intake().dropInboxRoot);
    writeBytes(inbox / "bundle.zip", zipOf({{"documents.json", "[]"}}));
    empty.intake().addDocuments({inbox / "bundle.zip"}, false, inbox);
    EXPECT_EQ(empty.business().openingBundle().toStdString(), (inbox / "bundle.zip").string());
    EXPECT_TRUE(fs::exists(inbox / "bundle.zip"));
    EXPECT_FALSE(empty.blocked().has_value());

    // A document added without a store is refused, and the person told how
    // to open one.
    writeBytes(temporary.path() / "invoice.pdf", printedInvoice("F-2026-0302"));
    empty.intake().addDocuments({temporary.path() / "invoice.pdf"}, false, std::nullopt);
    ASSERT_TRUE(empty.blocked().has_value());
    EXPECT_TRUE(empty.blocked()->message.contains(QStringLiteral("No store is open")))
        << empty.blocked()->message.toStdString();
    EXPECT_TRUE(empty.blocked()->message.contains(QStringLiteral("Open Store")));
    EXPECT_TRUE(empty.busy().isEmpty());
}

} // namespace app_model_intake_test
} // namespace rz
