/*
 * Checks that a store's key can be rotated, and its recovery words replaced, through the model
 * without losing a file. RotatingBooks creates or reopens a store, attaches it to a model and
 * waits for answers while Qt's event loop runs. A rotation reports twice: rotate() returns the
 * answer to the start, and the status on storeCare() then tells how the run goes and ends. One
 * test runs this same executable as a child process that kills itself midway, then resumes the
 * rotation from what is left on disk.
 */
#include "AppModelFixture.h"
#include "StoreCare/StoreCareFacet.h"
#include "model/KeyRotationProgress.h"
#include "records/EventRecord.h"
#include "store/FileKEKStore.h"
#include "store/crypto/StoreKeyError.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>
#include <csignal>
#include <fstream>

namespace rz {
namespace key_rotation_model_test {

using app_testing::fixedNow;
using app_testing::ModelFixture;
namespace fs = std::filesystem;

using namespace std::chrono_literals;

// The parent test puts its folder in this environment variable; the child test skips itself when
// the variable is unset or empty.
constexpr const char* childStoreVariable = "RZ_KEY_ROTATION_CHILD_STORE";

std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const auto& word : words)
        text += (text.empty() ? "" : " ") + word;
    return text;
}

// A store with one business and sealed files in it, opened by a model whose
// routines are the real ones, so attaching resumes a pending rotation. Keys
// are kept in files, so that a process killed mid-rotation leaves for the
// next one what the keyring would.
struct RotatingBooks {
    // Supplies the services and the keyring; its keyring is replaced in the constructor.
    ModelFixture fixture;
    fs::path folder;
    // Filled only when the constructor creates the store. Over an existing one it stays empty, and
    // the test has to bring the words itself.
    std::string words;
    // Expected content by path. The constructor only builds it in memory; writeFiles() puts it
    // into the store.
    std::map<std::string, std::vector<std::uint8_t>> files;
    // Declared last so that it is destroyed first, before the fixture it was given its services
    // from.
    std::unique_ptr<AppModel> model;

    explicit RotatingBooks(const fs::path& keys, const fs::path& storeFolder, int fileCount) {
        // Has to happen before Business::create, so that the new store's key lands in the files
        // under keys, where a later process can find it.
        fixture.keyring = StoreKeyring{std::make_shared<testing::FileKEKStore>(keys),
                                       testing::fastScrypt};
        folder = storeFolder;
        // An existing manifest means the store is already there, so it is reused and nothing is
        // created. The restart after the kill depends on this.
        if (!fs::exists(folder / "manifest.json")) {
            auto made = Business::create(folder,
                                         {"Atelier Nord", std::nullopt, "FR", Currency::eur(),
                                          false, std::nullopt, 1, "en"},
                                         fixture.keyring, store_test::computer(), fixedNow());
            words = joined(made.second->words());
        }
        // Paths, sizes and bytes follow from the index alone, so each process can rebuild the same
        // content. For i = 1 the path ends in f1001.pdf and the content is 40037 bytes long,
        // starting 1, 14, 27.
        for (int i = 0; i < fileCount; ++i) {
            const std::string path = "originals/2026/f" + std::to_string(1000 + i) + ".pdf";
            std::vector<std::uint8_t> content(static_cast<std::size_t>(40000 + 37 * i));
            for (std::size_t b = 0; b < content.size(); ++b)
                content[b] = static_cast<std::uint8_t>((b * 13 + static_cast<std::size_t>(i)) & 0xff);
            files[path] = std::move(content);
        }
    }

    AppServices services() {
        auto made = fixture.services();
        made.routines = std::make_shared<StoreRoutines>();
        return made;
    }

    // Replaces an earlier model, if there was one. A rotation already pending in the store starts
    // to resume during attach, so a test that wants to see the pending state must look before
    // this.
    void open() {
        model = std::make_unique<AppModel>(services());
        model->attach(Store::open(folder, fixture.keyring, store_test::computer(), fixedNow()),
                      folder);
    }

    // Needs open() first, since the files are written through the model's store.
    void writeFiles() {
        for (const auto& [path, content] : files)
            model->store()->writeFile(content, path);
    }

    // Only events of kind 'edited' are read, oldest first, with the id deciding between events of
    // the same time.
    std::vector<std::string> summaries() {
        return model->store()->writer().read([&](Connection& db) {
            std::vector<std::string> all;
            for (const auto& event : Record::fetchAllFromSql<EventRecord>(
                     db, "SELECT * FROM event WHERE kind = 'edited' ORDER BY at, id"))
                all.push_back(event.summary);
            return all;
        });
    }

    // The answer of a rotation's start, waited for on the main thread.
    std::optional<QString> rotate(const std::string& typed) {
        // No text means that the start was accepted, not that the rotation is done. A missing
        // answer also returns no text, but has recorded a failure after 30 seconds.
        bool answered = false;
        std::optional<QString> answer;
        model->storeCare().rotateStoreKey(QString::fromStdString(typed),
                                          [&](std::optional<QString> text) {
                                              answered = true;
                                              answer = std::move(text);
                                          });
        EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }, 30000)) << "no answer came";
        return answer;
    }

    // True means only that nothing is running any more: there is no status, it finished, or it
    // stopped with a problem. Callers must check which. Called before rotate() or a resume it
    // returns at once, as there is no status yet.
    bool waitUntilSettled() {
        return QTest::qWaitFor(
            [&] {
                const auto& status = model->storeCare().keyRotation();
                return !status || status->finished || status->problem;
            },
            60000);
    }
};

// Compares whole summaries, so a changed word in an event's text counts as missing.
bool contains(const std::vector<std::string>& all, const std::string& one) {
    return std::find(all.begin(), all.end(), one) != all.end();
}

const std::string startedLine = "Store key rotation started";
const std::string rotatedLine =
    "Store key rotated: every file and the database re-encrypted; the old key opens nothing";

// One progress object sees all reports in order, so each result depends on the percentage before
// it. 9 of 1000 is still 0 and stays silent, 10 reaches 1 and posts, 14 is still 1. The very first
// report posts even though it stands at 0.
TEST(KeyRotationProgress, PostsOnceForEachWholePercentage) {
    struct Report {
        std::int64_t done;
        std::int64_t total;
        bool posted;
    };
    const std::vector<Report> reports{
        {0, 1000, true},   {9, 1000, false},  {10, 1000, true}, {14, 1000, false},
        {999, 1000, true}, {1000, 1000, true}, {0, 0, false},   // still 100
    };
    KeyRotationProgress progress;
    for (const auto& report : reports) {
        SCOPED_TRACE(std::to_string(report.done) + " of " + std::to_string(report.total));
        EXPECT_EQ(progress.changed(report.done, report.total), report.posted);
    }
    // Nothing to do counts as complete, which avoids a division by zero. Fractions are cut and not
    // rounded: 2 of 3 is 66.
    EXPECT_EQ(KeyRotationProgress::percent(0, 0), 100);
    EXPECT_EQ(KeyRotationProgress::percent(2, 3), 66);
}

TEST(StoreKeyRotation, TypedWordsThatAreNoKeyOrDoNotOpenTheStoreStartNothing) {
    testing::TemporaryFolder root;
    RotatingBooks books(root.path() / "keys", root.path() / "Store", 0);
    books.open();
    const auto words = books.words;
    std::vector<std::string> split;
    std::istringstream stream(words);
    for (std::string word; stream >> word;)
        split.push_back(word);
    // Leaves 23 words, the input for the first two cases.
    split.pop_back();
    // A well-formed key that belongs to no store here, so it passes the word checks and fails only
    // when tried on this store.
    const std::string other = joined(RecoveryKey::generate().words());

    struct Case {
        const char* name;
        std::string typed;
        const char* sentenceStart;
    };
    // The unknown word is put before the 23 others, which makes 24 again. The count is then right,
    // and the answer has to name the word itself.
    const std::vector<Case> cases{
        {"23 words", joined(split), "A recovery key has 24 words; this has 23"},
        {"an unknown word", "zzzzqq " + joined(split), "“zzzzqq” isn't one of the recovery key"},
        {"another store's words", other, "QX-STORE-0303"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto answer = books.rotate(c.typed);
        ASSERT_TRUE(answer.has_value());
        EXPECT_TRUE(answer->startsWith(QString::fromUtf8(c.sentenceStart)))
            << answer->toStdString();
        // A refused start must leave neither a status nor a pending rotation; otherwise the next
        // case would meet a rotation already under way.
        EXPECT_FALSE(books.model->storeCare().keyRotation().has_value());
        EXPECT_FALSE(books.model->store()->keyRotationPending());
    }
    EXPECT_FALSE(contains(books.summaries(), startedLine));

    // Never attached to a store. The answer is checked straight after the call, without running
    // the event loop, so it must come before rotateStoreKey returns.
    AppModel empty(books.services());
    bool answered = false;
    empty.storeCare().rotateStoreKey(QString::fromStdString(words),
                                     [&](std::optional<QString> text) {
                                         answered = true;
                                         EXPECT_EQ(text, QStringLiteral("No store is open."));
                                     });
    EXPECT_TRUE(answered) << "without a store the answer comes at once";
}

TEST(StoreKeyRotation, RightWordsRotateEveryFileAndRecordBothEvents) {
    testing::TemporaryFolder root;
    RotatingBooks books(root.path() / "keys", root.path() / "Store", 40);
    books.open();
    books.writeFiles();
    std::vector<KeyRotationStatus> seen;
    // Connected before the rotation starts, because the first status is one of the things checked.
    // Changes that clear the status are left out.
    QObject::connect(&books.model->storeCare(), &StoreCareFacet::keyRotationChanged, [&] {
        if (books.model->storeCare().keyRotation())
            seen.push_back(*books.model->storeCare().keyRotation());
    });

    // Lower-case or not, on several lines: the parser reads them.
    QString typed = QString::fromStdString(books.words).toUpper();
    typed.replace(typed.indexOf(u' '), 1, u'\n');
    EXPECT_EQ(books.rotate(typed.toStdString()), std::nullopt);
    ASSERT_TRUE(books.waitUntilSettled());
    ASSERT_TRUE(books.model->storeCare().keyRotation().has_value());
    // The finished status carries no totals: it is 0 of 0 with the finished flag set, not the last
    // count reached.
    EXPECT_EQ(*books.model->storeCare().keyRotation(),
              (KeyRotationStatus{0, 0, true, std::nullopt}));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), KeyRotationStatus{}) << "a start shows 0 of 0 first";
    // At most one update for each whole percentage, and never going back.
    EXPECT_LE(seen.size(), 103u);
    // The bound leaves out the last entry, whose done falls back to 0 when the rotation finishes.
    for (std::size_t i = 1; i + 1 < seen.size(); ++i)
        EXPECT_GE(seen[i].done, seen[i - 1].done);

    EXPECT_FALSE(books.model->store()->keyRotationPending());
    // Read through the store that stayed open during the rotation, so it must have moved on to the
    // new key itself.
    for (const auto& [path, content] : books.files)
        EXPECT_EQ(books.model->store()->readFile(path), content) << path;
    const auto lines = books.summaries();
    EXPECT_TRUE(contains(lines, startedLine));
    EXPECT_TRUE(contains(lines, rotatedLine));

    // The recovery words stay the same: they open the store where its key
    // isn't kept.
    const StoreKeyring elsewhere{std::make_shared<MemoryKEKStore>(), testing::fastScrypt};
    // This keyring starts out empty, so only the typed words can open the store.
    const auto unlocked = Store::unlock(books.folder, RecoveryKey::fromTyped(books.words),
                                        elsewhere, store_test::computer(), fixedNow());
    for (const auto& [path, content] : books.files)
        EXPECT_EQ(unlocked->readFile(path), content) << path;

    // The next attach finds nothing pending and clears the finished status.
    books.model->storeCare().resumeKeyRotation();
    EXPECT_FALSE(books.model->storeCare().keyRotation().has_value());
}

// The rotation is begun directly on the store, past the model, so it stays pending with nothing
// working on it. The model must refuse the second start and must not record one either.
TEST(StoreKeyRotation, ARotationAlreadyPendingRefusesASecondStart) {
    testing::TemporaryFolder root;
    RotatingBooks books(root.path() / "keys", root.path() / "Store", 0);
    books.open();
    books.model->store()->beginKeyRotation(RecoveryKey::fromTyped(books.words),
                                           books.fixture.keyring, fixedNow());
    const auto answer = books.rotate(books.words);
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(answer->startsWith(QStringLiteral("QX-STORE-0305"))) << answer->toStdString();
    EXPECT_FALSE(contains(books.summaries(), startedLine));
}

TEST(StoreKeyRotation, AReceivedCopyOrAnotherStoreNeverShowsTheRotation) {
    testing::TemporaryFolder root;
    RotatingBooks books(root.path() / "keys", root.path() / "Store", 0);
    books.open();
    books.model->store()->beginKeyRotation(RecoveryKey::fromTyped(books.words),
                                           books.fixture.keyring, fixedNow());

    // The rotation is pending, but a received copy is read-only: resuming must neither show a
    // status nor move the rotation on.
    books.model->setBundleCopy(BundleCopyInfo{});
    books.model->storeCare().resumeKeyRotation();
    EXPECT_FALSE(books.model->storeCare().keyRotation().has_value());
    // Gives a resume started by mistake time to show itself before the state is checked again.
    QTest::qWait(200);
    EXPECT_FALSE(books.model->storeCare().keyRotation().has_value());
    EXPECT_TRUE(books.model->store()->keyRotationPending()) << "a read-only copy resumed it";
    books.model->setBundleCopy(std::nullopt);

    // Resumed, then another store attached before it ends: the status
    // follows the new store, which has nothing pending.
    books.model->storeCare().resumeKeyRotation();
    // The opening status is there as soon as the call returns, before any event is handled.
    EXPECT_EQ(books.model->storeCare().keyRotation(), KeyRotationStatus{});
    const auto other = books.fixture.makeStore("Other");
    books.model->attach(
        Store::open(other, books.fixture.keyring, store_test::computer(), fixedNow()), other);
    EXPECT_FALSE(books.model->storeCare().keyRotation().has_value());
    // Late reports from the first store's rotation get time to arrive here; they must not bring a
    // status back under the new store.
    QTest::qWait(500);
    EXPECT_FALSE(books.model->storeCare().keyRotation().has_value());
}

TEST(RecoveryKeyReplacement, NewWordsOpenTheStoreAndTheOldOnesNoLonger) {
    testing::TemporaryFolder root;
    RotatingBooks books(root.path() / "keys", root.path() / "Store", 3);
    books.open();
    books.writeFiles();
    // Parsed before the replacement, to be tried again after it.
    const auto old = RecoveryKey::fromTyped(books.words);

    // The outer optional is empty when no store is open, as the end of this test shows. Otherwise
    // the variant has to hold a RecoveryKey for the replacement to count as successful.
    const auto replaced = books.model->storeCare().replaceRecoveryKey();
    ASSERT_TRUE(replaced.has_value());
    ASSERT_TRUE(std::holds_alternative<RecoveryKey>(*replaced));
    const auto fresh = std::get<RecoveryKey>(*replaced);
    EXPECT_NE(fresh, old);
    EXPECT_TRUE(
        contains(books.summaries(), "Recovery key replaced; the old words no longer open the store"));

    // Makes a new, empty key store for each unlock, so that the words alone decide whether the
    // store opens.
    const auto elsewhere = [] {
        return StoreKeyring{std::make_shared<MemoryKEKStore>(), testing::fastScrypt};
    };
    try {
        Store::unlock(books.folder, old, elsewhere(), store_test::computer(), fixedNow());
        // Reached only if unlock does not throw. The failure is recorded without ending the test,
        // so the new words are still tried.
        ADD_FAILURE() << "the old words still open the store";
    } catch (const StoreKeyError& error) {
        EXPECT_EQ(error.errorCase(), StoreKeyError::Case::wrongRecoveryKey);
    }
    // The files were written before the words changed and must still read back unaltered.
    const auto unlocked =
        Store::unlock(books.folder, fresh, elsewhere(), store_test::computer(), fixedNow());
    for (const auto& [path, content] : books.files)
        EXPECT_EQ(unlocked->readFile(path), content) << path;

    // The old words cannot start a rotation either.
    const auto answer = books.rotate(books.words);
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(answer->startsWith(QStringLiteral("QX-STORE-0303"))) << answer->toStdString();

    AppModel empty(books.services());
    EXPECT_FALSE(empty.storeCare().replaceRecoveryKey().has_value());
}

TEST(RecoveryKeyReplacement, AStoreWithoutAnActiveBusinessGetsNewWordsAndNoEvent) {
    testing::TemporaryFolder root;
    RotatingBooks books(root.path() / "keys", root.path() / "Store", 0);
    books.open();
    // Its one business deleted: the store has no active business left.
    books.model->store()->writer().write(
        [](Connection& db) { db.execute("UPDATE entity SET deleted_at = created_at"); });
    // Confirms the setup: with a business still active the rest would prove nothing about this
    // case.
    ASSERT_FALSE(books.model->store()->writer().read(
        [&](Connection& db) { return books.model->store()->activeEntity(db); }));
    // The lists before and after are compared whole, so any added 'edited' event is noticed,
    // whatever its wording.
    const auto before = books.summaries();
    const auto replaced = books.model->storeCare().replaceRecoveryKey();
    ASSERT_TRUE(replaced && std::holds_alternative<RecoveryKey>(*replaced));
    EXPECT_EQ(books.summaries(), before);
}

// The child process of the test below: rotates through the model and kills
// itself, with SIGKILL, a third of the way through the files. Runs only when
// that test starts it.
TEST(KeyRotationChild, RotatesUntilKilled) {
    const QByteArray place = qgetenv(childStoreVariable);
    if (place.isEmpty())
        GTEST_SKIP() << "runs only as the child of the kill test";
    const fs::path root(place.toStdString());
    // The parent has already created the store and written its files, so none are asked for here,
    // and the words are read from words.txt instead.
    RotatingBooks books(root / "keys", root / "Store", 0);
    std::string words;
    std::getline(std::ifstream(root / "words.txt"), words);
    books.open();
    QObject::connect(&books.model->storeCare(), &StoreCareFacet::keyRotationChanged, [&] {
        const auto& status = books.model->storeCare().keyRotation();
        // The total > 0 test matters: the opening 0 of 0 would satisfy 0 * 3 >= 0 and kill the
        // child before any work. With a total of 240 it fires at 80, since 79 * 3 is only 237.
        if (status && status->total > 0 && status->done * 3 >= status->total)
            ::raise(SIGKILL);
    });
    ASSERT_EQ(books.rotate(words), std::nullopt);
    books.waitUntilSettled();
    // Ends the child normally with a failed test, which the parent can tell from a kill.
    FAIL() << "the rotation ended before the child was killed";
}

TEST(StoreKeyRotation, AProgramKilledMidRotationResumesAtTheNextAttachAndLosesNothing) {
    testing::TemporaryFolder root;
    auto books = std::make_unique<RotatingBooks>(root.path() / "keys", root.path() / "Store", 240);
    books->open();
    books->writeFiles();
    // Copied because books is destroyed before the child starts, while the contents are compared
    // at the very end.
    const auto files = books->files;
    std::ofstream(root.path() / "words.txt") << books->words << "\n";
    const auto words = books->words;
    // Closed and released before the child opens the same folder, so the two processes do not hold
    // the store at once.
    books->model->closeStore();
    books.reset();

    QProcess child;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childStoreVariable), QString::fromStdString(root.path().string()));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    // Starts this same executable with a filter for the one child test.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=KeyRotationChild.RotatesUntilKilled")});
    ASSERT_TRUE(child.waitForFinished(120000));
    // QProcess reports CrashExit for a process ended by a signal. A child that passes, fails or
    // skips exits normally and is caught here.
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << "the child was not killed";

    // Finds the manifest and so reuses the store. The contents are only rebuilt in memory, not
    // written again, and the words have to be set by hand.
    RotatingBooks again(root.path() / "keys", root.path() / "Store", 240);
    again.words = words;
    // Opened without a model, so the pending state can be checked before attach resumes the
    // rotation.
    auto store = Store::open(again.folder, again.fixture.keyring, store_test::computer(), fixedNow());
    ASSERT_TRUE(store->keyRotationPending()) << "the child was killed after the rotation";
    again.model = std::make_unique<AppModel>(again.services());
    again.model->attach(std::move(store), again.folder);
    // Resumed on attach, first showing 0 of 0.
    EXPECT_EQ(again.model->storeCare().keyRotation(), KeyRotationStatus{});
    ASSERT_TRUE(again.waitUntilSettled());
    ASSERT_TRUE(again.model->storeCare().keyRotation().has_value());
    // Settling may also mean a stop with a problem, so the flag is checked and the problem's text
    // printed if it is not set.
    EXPECT_TRUE(again.model->storeCare().keyRotation()->finished)
        << again.model->storeCare().keyRotation()->problem.value_or(QString()).toStdString();
    EXPECT_FALSE(again.model->store()->keyRotationPending());
    // Files done before the kill and files left for the resumed run must both come back byte for
    // byte.
    for (const auto& [path, content] : files)
        EXPECT_EQ(again.model->store()->readFile(path), content) << path;
    // The start was recorded by the killed process and the end by this one; both must be in the
    // store.
    const auto lines = again.summaries();
    EXPECT_TRUE(contains(lines, startedLine));
    EXPECT_TRUE(contains(lines, rotatedLine));

    // The store opens again from scratch, and its words still open it elsewhere.
    again.model->closeStore();
    const StoreKeyring elsewhere{std::make_shared<MemoryKEKStore>(), testing::fastScrypt};
    const auto unlocked = Store::unlock(again.folder, RecoveryKey::fromTyped(words), elsewhere,
                                        store_test::computer(), fixedNow());
    for (const auto& [path, content] : files)
        EXPECT_EQ(unlocked->readFile(path), content) << path;
}

} // namespace key_rotation_model_test
} // namespace rz
