/*
 * Drives the diagnostics features of an app model end to end: building a zip archive, copying it,
 * contacting support and keeping the engine log. The work finishes asynchronously, so a test
 * starts it through the settings pane, pumps the thread pools and event loop until a callback or
 * recorded hand-off arrives, then inspects the result. A recording mail hand-off stands in for the
 * desktop, and archives are read back with the external unzip tool. The interface locale and one
 * environment variable are process-wide, so they are put back afterwards.
 */
#include "Email/EmailFacet.h"
#include "Settings/SettingsFacet.h"
#include "app/model/AppModelFixture.h"
#include "app/model/SampleModel.h"
#include "core/EngineLog.h"
#include "model/MailHandOff.h"
#include "model/Support.h"
#include "records/Connection.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QThreadPool>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace rz {
namespace diagnostics_model_test {

namespace fs = std::filesystem;
using sample_model::SampleModel;

// Keeps what the model hands to the desktop in lists a test can read, and launches nothing. With
// `refuse` set, `compose` fails as if no mail program were available, while the other two calls
// still report success; that drives the model onto its file manager and mailto path.
class RecordingHandOff : public MailHandOff {
public:
    std::vector<MailDraft> composed;
    std::vector<std::string> addresses;
    std::vector<std::vector<fs::path>> revealed;
    bool refuse = false;

    void compose(const MailDraft& message) override {
        if (refuse) {
            // Thrown before the draft is recorded, so `composed` stays empty on a refusal and a
            // test can tell the two paths apart.
            throw MailProgram::Failure::unavailable();
        }
        composed.push_back(message);
    }
    bool openAddress(const std::string& mailto) override {
        addresses.push_back(mailto);
        return true;
    }
    bool reveal(const std::vector<fs::path>& files) override {
        revealed.push_back(files);
        return true;
    }
};

// The sample business with a hand-off of the test's.
class DiagnosticsSample {
public:
    // `mail` has no entry in this list but is already built when `model` needs it, because members
    // initialise in declaration order and its default initialiser runs before `clock` and `model`.
    DiagnosticsSample()
        : clock(std::make_shared<FixedClock>(StonebayOctober::now())),
          model(servicesWith(folder.path(), clock, mail)) {
        // The tests compare English sentences, so the locale is pinned before the sample opens.
        // The setting is global, hence the reset in the destructor.
        Interface::setLocale([] { return std::string("en"); });
        std::filesystem::create_directories(folder.path() / "Sample store");
        model.openSample(false);
    }
    ~DiagnosticsSample() { Interface::setLocale(nullptr); }

    // Static because it runs inside the constructor's initialiser list, before the model exists.
    // The pointers are taken by value, so moving them here leaves the fixture's own `clock` and
    // `mail` still owning the same objects.
    static AppServices servicesWith(const fs::path& root, std::shared_ptr<Clock> clock,
                                    std::shared_ptr<MailHandOff> mail) {
        AppServices services = sample_model::servicesIn(root, std::move(clock));
        services.mail = std::move(mail);
        return services;
    }
    // Dereferences without a check, so it may be called only while the model has a store open, as
    // it has once the constructor's `openSample` succeeds.
    Store& store() { return *model.store(); }

    // Declared first so that it is destroyed last: the model must let go of its store before the
    // folder beneath it is removed.
    testing::TemporaryFolder folder;
    std::shared_ptr<RecordingHandOff> mail = std::make_shared<RecordingHandOff>();
    std::shared_ptr<FixedClock> clock;
    AppModel model;
};

// Pumps background work and the event loop until `done` holds or about 30 seconds pass. Callbacks
// posted to this thread arrive only through `processEvents`, so blocking on the pools alone could
// wait for ever. The short 20 ms waits let the loop come back to the events while a job is still
// running.
bool waitUntil(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 30'000) {
        QThreadPool::globalInstance()->waitForDone(20);
        mailHandOffThread().waitForDone(20);
        QCoreApplication::processEvents();
    }
    // Asked once more, so a condition met during the last round before the deadline still counts
    // as success.
    return done();
}

// Returns standard output, or an empty string when the program cannot start, overruns 30 seconds
// or exits with a non-zero code. Callers must therefore check for content before asserting that
// something is absent from it.
QString toolOutput(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30'000) || process.exitCode() != 0) {
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A file that cannot be opened yields an empty string, not an error.
std::string fileText(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::optional<fs::path> madeArchive(AppModel& model) {
    bool called = false;
    std::optional<fs::path> archive;
    model.settingsPane().makeDiagnostics([&](std::optional<fs::path> file) {
        called = true;
        archive = std::move(file);
    });
    EXPECT_TRUE(waitUntil([&] { return called; }));
    return archive;
}

TEST(DiagnosticsModel, TheArchiveHoldsNoNameOrAmountOfTheSampleBusiness) {
    DiagnosticsSample sample;
    const QString gathering = QStringLiteral("\u00B7Gathering diagnostics…");
    bool called = false;
    std::optional<fs::path> archive;
    sample.model.settingsPane().makeDiagnostics([&](std::optional<fs::path> file) {
        called = true;
        archive = std::move(file);
    });
    // Checked before any events are pumped: the busy line must be there as soon as the call
    // returns. The assertion also guards the `front()` that follows.
    ASSERT_FALSE(sample.model.busy().isEmpty());
    EXPECT_EQ(sample.model.busy().front(), gathering);
    ASSERT_TRUE(waitUntil([&] { return called; }));
    EXPECT_FALSE(sample.model.busy().contains(gathering));
    ASSERT_TRUE(archive);
    // In the store's outbox, under the archive's own name.
    const std::string outbox =
        (sample.folder.path() / "Sample store" / "exports" / "outbox").string();
    // `rfind(prefix, 0)` can match only at position 0, which makes it a starts-with test.
    EXPECT_EQ(archive->string().rfind(outbox + "/", 0), 0u) << *archive;
    EXPECT_EQ(archive->filename().string().rfind("RizozazezRezir-diagnostics-", 0), 0u);
    EXPECT_EQ(archive->extension(), ".zip");
    // In the day's folder itself, not in a folder named like the archive.
    EXPECT_EQ(archive->parent_path().parent_path(), fs::path(outbox)) << *archive;
    EXPECT_TRUE(fs::is_regular_file(*archive));

    const QString zip = QString::fromStdString(archive->string());
    // `-Z1` prints bare entry names, one to a line, so splitting on newlines gives a list that can
    // be searched for exact names.
    const QStringList entries = toolOutput(QStringLiteral("unzip"), {QStringLiteral("-Z1"), zip})
                                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const char* name : {"README.txt", "about.txt", "store.txt", "settings.txt"}) {
        EXPECT_TRUE(entries.contains(QString::fromLatin1(name))) << name;
    }
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [](const QString& entry) {
        return entry.startsWith(QStringLiteral("log/engine-"));
    }));
    const QString about = toolOutput(QStringLiteral("unzip"),
                                     {QStringLiteral("-p"), zip, QStringLiteral("about.txt")});
    for (const char* field : {"app: ", "system: ", "machine: ", "theme: ", "appearance: ",
                              "language: ", "locale: ", "log level: "}) {
        EXPECT_TRUE(about.contains(QString::fromLatin1(field))) << field;
    }

    // With no entry named, `-p` streams the contents of the whole archive together, so one search
    // covers every file in it. Entry names are not part of that output.
    const QString everything = toolOutput(QStringLiteral("unzip"), {QStringLiteral("-p"), zip});
    ASSERT_FALSE(everything.isEmpty());
    const auto [vendors, totals] = sample.store().writer().read([](Connection& db) {
        std::vector<std::string> names;
        for (const auto& row : db.fetchAll("SELECT name FROM vendor")) {
            names.push_back(row.get<std::string>("name"));
        }
        std::vector<std::int64_t> minors;
        for (const auto& row :
             db.fetchAll("SELECT total_minor FROM document WHERE total_minor IS NOT NULL")) {
            minors.push_back(row.get<std::int64_t>("total_minor"));
        }
        return std::pair(names, minors);
    });
    // Without these two checks an empty sample would let the loops below pass without comparing
    // anything.
    ASSERT_FALSE(vendors.empty());
    ASSERT_FALSE(totals.empty());
    for (const std::string& vendor : vendors) {
        EXPECT_FALSE(everything.contains(QString::fromStdString(vendor), Qt::CaseInsensitive))
            << vendor;
    }
    for (const std::int64_t minor : totals) {
        // The sign is dropped so a credit is searched by its digits: -123456 is looked for as
        // 1234.56, which would also be found inside "-1234.56".
        const std::int64_t units = std::llabs(minor);
        if (units < 1000) {
            continue; // "1.50" could be any version or size; 10.00 and up cannot
        }
        char dotted[32];
        // Whole units and two padded decimals: 123405 gives "1234.05", and the copy below gives
        // "1234,05" for locales with a decimal comma. Amounts with grouping separators are not
        // searched for.
        std::snprintf(dotted, sizeof dotted, "%lld.%02lld", static_cast<long long>(units / 100),
                      static_cast<long long>(units % 100));
        QString comma = QString::fromLatin1(dotted);
        comma.replace(QLatin1Char('.'), QLatin1Char(','));
        EXPECT_FALSE(everything.contains(QString::fromLatin1(dotted))) << dotted;
        EXPECT_FALSE(everything.contains(comma)) << dotted;
    }
}

TEST(DiagnosticsModel, CopyingPutsTheArchiveOnTheClipboardAndShowsIt) {
    DiagnosticsSample sample;
    bool called = false;
    std::optional<QString> sentence;
    sample.model.settingsPane().copyDiagnostics([&](std::optional<QString> said) {
        called = true;
        sentence = std::move(said);
    });
    ASSERT_TRUE(waitUntil([&] { return called; }));
    ASSERT_TRUE(sentence);
    ASSERT_EQ(sample.mail->revealed.size(), 1u);
    // The callback passes back just a sentence, so the archive's path is taken from the recorded
    // reveal.
    const fs::path archive = sample.mail->revealed.front().front();
    EXPECT_TRUE(fs::exists(archive));
    EXPECT_EQ(*sentence, QString::fromStdString("“" + archive.filename().string() +
                                                "” is shown in your file manager and copied: "
                                                "paste it into a message to support."));
    // The clipboard belongs to the GUI application. Under a plain core application the cast gives
    // null and this part is skipped.
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        const QMimeData* data = gui->clipboard()->mimeData();
        ASSERT_NE(data, nullptr);
        ASSERT_FALSE(data->urls().isEmpty());
        EXPECT_EQ(data->urls().front().toLocalFile().toStdString(), archive.string());
    }
}

TEST(DiagnosticsModel, AFailedWriteSaysWhyAndHandsBackNothing) {
    DiagnosticsSample sample;
    // The outbox cannot be made where a file stands.
    const fs::path exports = sample.folder.path() / "Sample store" / "exports";
    fs::remove_all(exports);
    // The temporary stream closes at the end of the statement, so a regular file named `exports`
    // is in place before the copy starts and no folder can be created beneath it.
    std::ofstream(exports) << "in the way";
    bool called = false;
    // Starts non-empty so that the final null check proves the callback itself delivered nothing,
    // rather than the variable never being touched.
    std::optional<QString> sentence = QStringLiteral("stale");
    sample.model.settingsPane().copyDiagnostics([&](std::optional<QString> said) {
        called = true;
        sentence = std::move(said);
    });
    ASSERT_TRUE(waitUntil([&] { return called; }));
    EXPECT_EQ(sentence, std::nullopt);
    EXPECT_FALSE(sample.model.errorMessage().isEmpty());
    EXPECT_TRUE(sample.model.busy().isEmpty());
    EXPECT_TRUE(sample.mail->revealed.empty());
}

// With a store open, support goes through an in-app email draft carrying the archive. Without one,
// the loop runs the same request twice: first with a mail program that accepts the draft, then
// with one that refuses it.
TEST(DiagnosticsModel, ContactingSupportAttachesTheArchiveWhereItCan) {
    {
        DiagnosticsSample sample;
        sample.model.settingsPane().contactSupport();
        ASSERT_TRUE(waitUntil([&] { return sample.model.emails().emailDraft().has_value(); }));
        const auto& attachments = sample.model.emails().emailDraft()->attachments;
        ASSERT_EQ(attachments.size(), 1u);
        EXPECT_NE(attachments.front().url.filename().string().find("RizozazezRezir-diagnostics-"),
                  std::string::npos);
    }
    // Without a store: the mail program, else the file manager and a mailto.
    testing::TemporaryFolder scratch;
    const char* before = std::getenv("XDG_RUNTIME_DIR");
    // Copied at once because a later `setenv` may invalidate the pointer from `getenv`. Afterwards
    // `before` serves only to tell an unset variable from an empty one.
    const std::string saved = before ? before : "";
    setenv("XDG_RUNTIME_DIR", scratch.path().c_str(), 1);
    for (const bool refuse : {false, true}) {
        SCOPED_TRACE(refuse);
        testing::TemporaryFolder home;
        auto mail = std::make_shared<RecordingHandOff>();
        mail->refuse = refuse;
        AppServices services = sample_model::servicesIn(
            home.path(), std::make_shared<FixedClock>(StonebayOctober::now()));
        services.mail = mail;
        AppModel empty(std::move(services));
        empty.settingsPane().contactSupport();
        // Either list ends the wait, since an accepted draft fills `composed` and a refused one
        // leaves it empty and ends in `addresses`.
        ASSERT_TRUE(waitUntil([&] { return !mail->composed.empty() || !mail->addresses.empty(); }));
        if (!refuse) {
            ASSERT_EQ(mail->composed.size(), 1u);
            EXPECT_EQ(mail->composed.front().subject, "Rizozazez Zudur support");
            ASSERT_EQ(mail->composed.front().attachments.size(), 1u);
            // In a private folder of the user's own scratch place.
            EXPECT_EQ(mail->composed.front().attachments.front().string().rfind(
                          scratch.path().string() + "/", 0),
                      0u);
            EXPECT_TRUE(mail->revealed.empty());
        } else {
            ASSERT_EQ(mail->revealed.size(), 1u);
            ASSERT_EQ(mail->addresses.size(), 1u);
            EXPECT_EQ(mail->addresses.front().rfind("mailto:", 0), 0u);
            EXPECT_NE(mail->addresses.front().find("subject=Rizozazez%20Zudur%20support"),
                      std::string::npos);
        }
    }
    if (before) {
        setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    } else {
        unsetenv("XDG_RUNTIME_DIR");
    }
}

// Opening the second store while the first is open must close the first, and each store's log has
// to carry its own part of that change.
TEST(DiagnosticsModel, AttachingAStoreMovesTheLogAndMarksTheChange) {
    app_testing::ModelFixture fixture;
    const fs::path first = fixture.makeStore("First");
    const fs::path second = fixture.makeStore("Second");
    auto mail = std::make_shared<RecordingHandOff>();
    AppServices services = fixture.services();
    services.mail = mail;
    AppModel model(std::move(services));
    model.open(first);
    ASSERT_NE(model.store(), nullptr);
    const std::string firstID = model.store()->storeID();
    model.open(second);
    ASSERT_EQ(model.storeFolder().toStdString(), second.string());
    // Log lines may still be pending, so they are flushed before the files are read from disk.
    EngineLog::shared().flush();

    const auto logOf = [](const fs::path& folder) {
        std::string text;
        for (const auto& file : EngineLog::files(folder / "log")) {
            text += fileText(file);
        }
        return text;
    };
    const std::string firstLog = logOf(first);
    // The position found here is where the later searches begin, so a close entry written before
    // this opening cannot satisfy them.
    const auto opened = firstLog.find("Store opened · store " + firstID);
    ASSERT_NE(opened, std::string::npos) << firstLog;
    EXPECT_NE(firstLog.find("as the accountant no · bundle copy no", opened), std::string::npos);
    EXPECT_NE(firstLog.find("Store closed", opened), std::string::npos);
    const std::string secondLog = logOf(second);
    const auto reopened = secondLog.find("Store opened · store " + model.store()->storeID());
    ASSERT_NE(reopened, std::string::npos) << secondLog;
    // The second store is still open, so no close entry may follow its opening.
    EXPECT_EQ(secondLog.find("Store closed", reopened), std::string::npos);

    // The newest month's file of the store now open is what "Show" shows.
    model.settingsPane().showLogs();
    ASSERT_EQ(mail->revealed.size(), 1u);
    EXPECT_EQ(mail->revealed.front().front().parent_path(), second / "log");
}

// Going by the expected values, a run of spaces and punctuation becomes one underscore and none is
// left at either end: " (Q35 + ICH9, 2009)" ends as "_Q35_ICH9_2009". The "VM" case passes its
// length of 7 explicitly, because a plain literal would stop at the embedded zero byte and never
// test what follows it.
TEST(DiagnosticsModel, TheMachineModelKeepsOnlyWhatALogCodeMayHold) {
    testing::TemporaryFolder folder;
    const struct {
        std::string raw;
        std::string model;
    } cases[] = {
        {"ThinkPad X1 Carbon Gen 9\n", "ThinkPad_X1_Carbon_Gen_9"},
        {"  Standard PC (Q35 + ICH9, 2009)\n", "Standard_PC_Q35_ICH9_2009"},
        {std::string("VM\0rest", 7), "VM"},
        {"", ""},
    };
    for (const auto& c : cases) {
        const fs::path file = folder.path() / "product_name";
        // The same file is rewritten for each case; truncation removes the longer text of the case
        // before, and the stream is closed before the file is read.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.raw;
        EXPECT_EQ(Support::machineModel(file), c.model) << c.raw;
    }
    // A missing file gives the same empty answer as an empty one, without an exception.
    EXPECT_EQ(Support::machineModel(folder.path() / "missing"), "");
}

} // namespace diagnostics_model_test
} // namespace rz
