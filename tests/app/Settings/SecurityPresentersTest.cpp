/*
 * Exercises the presenters behind the security settings at two levels. The pure functions get
 * plain facts about the store and must return exact row texts, flags and progress numbers. The
 * models run against a real store in a temporary folder, with a scripted authenticator in place of
 * the user: a request goes to the app lock, success opens a confirmation or a sheet, and only then
 * can keys change. Those steps finish on the event loop, so the tests spin it with qWaitFor before
 * they look at the result. The interface locale is shared by the whole process, so a test that
 * changes it puts "en" back.
 */
#include "Settings/SecurityPresenters.h"

#include "AppLock/AppLock.h"
#include "app/model/AppModelFixture.h"
#include "core/Localized.h"
#include "core/Preferences.h"
#include "store/crypto/StoreKeyError.h"
#include "theme/LanguageStore.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace rz {
namespace security_presenters_test {

using app_testing::fixedNow;
using app_testing::ModelFixture;
namespace fs = std::filesystem;

// Decodes the literals as UTF-8, since the expected texts hold dots, dashes, accents and Arabic
// letters.
QString u(const char* text) {
    return QString::fromUtf8(text);
}

// Sets the interface language for one scope. The destructor goes back to "en", not to whatever was
// set before, so two live guards still end in English.
struct SecurityLanguage {
    explicit SecurityLanguage(std::string code) {
        // The lambda keeps its own copy of the code because it is called long after the
        // constructor's parameter is gone.
        Interface::setLocale([code] { return code; });
    }
    ~SecurityLanguage() {
        Interface::setLocale([] { return std::string("en"); });
    }
};

// Table of store states against the texts of the rows. The keys can be changed only when the store
// is open, encrypted and not a received copy.
TEST(SecurityRows, SayHowTheStoreIsProtectedAndWhereItLies) {
    struct Case {
        const char* name;
        bool open, encrypted, copy;
        const char* folder;
        const char* encryption;
        const char* folderText;
        bool changeable;
    };
    const char* on = "On · AES-256, key in this computer's keyring";
    const char* off = "Off: this store was made before encryption";
    // The last case guards the shortening to "~". "/home/anabel/Nord" begins with the characters
    // "/home/ana", so a bare prefix test would turn it into "~bel/Nord"; the match has to end at a
    // folder boundary.
    const Case cases[] = {
        {"no store", false, false, false, "", off, "—", false},
        {"encrypted, in the home folder", true, true, false, "/home/ana/Stores/Nord", on,
         "~/Stores/Nord", true},
        {"made before encryption", true, false, false, "/home/ana/Nord", off, "~/Nord", false},
        {"a received copy", true, true, true, "/home/ana/Bundles/x", on, "~/Bundles/x", false},
        {"outside the home folder", true, true, false, "/mnt/disk/Nord", on, "/mnt/disk/Nord",
         true},
        {"a sibling that starts like the home folder", true, true, false, "/home/anabel/Nord", on,
         "/home/anabel/Nord", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The home folder is passed in, so the result does not depend on the account that runs the
        // test.
        const auto view =
            securityRowsView(c.open, c.encrypted, c.copy, u(c.folder), QStringLiteral("/home/ana"));
        EXPECT_EQ(view.encryptionText, u(c.encryption));
        EXPECT_EQ(view.encrypted, c.open && c.encrypted);
        // An empty folder has '\0' as its first character, and the row must then show a dash
        // instead of a blank.
        EXPECT_EQ(view.folderText, u(c.folder[0] ? c.folderText : "—"));
        EXPECT_EQ(view.keysChangeable, c.changeable);
    }

    // This guard and the Arabic one below both live to the end of the test. The later one simply
    // overrides the earlier, and both destructors restore English.
    SecurityLanguage french("fr");
    EXPECT_EQ(securityRowsView(true, false, false, {}, {}).encryptionText,
              u("Désactivé\u00A0: ce coffre a été créé avant le chiffrement"));
    SecurityLanguage arabic("ar");
    EXPECT_EQ(securityRowsView(true, true, false, {}, {}).encryptionText,
              u("مفعّل · AES-256، والمفتاح في سلسلة المفاتيح في هذا الحاسوب"));
}

// Fixes the precedence when several facts hold at once: a failure hides the finish, and a finish
// hides the progress. "Finished and failed" therefore expects "problem".
TEST(StoreKeyRows, ShowTheProblemBeforeTheEndAndTheEndBeforeProgress) {
    struct Case {
        const char* name;
        // No status means nothing to show, while a default-constructed status means a rotation has
        // begun but has not yet counted its files.
        std::optional<KeyRotationStatus> status;
        bool changeable;
        const char* state;
        bool canRotate;
        // Without a file count the pair is 0 and 1 rather than 0 and 0, so value divided by total
        // stays defined. With a count it is passed through, as in 1250 of 4000.
        double value, total;
        const char* text;
    };
    const Case cases[] = {
        {"nothing to show", std::nullopt, true, "", true, 0, 1, ""},
        {"started, no report yet", KeyRotationStatus{}, true, "progress", false, 0, 1,
         "Re-encrypting…"},
        {"under way", KeyRotationStatus{1250, 4000, false, std::nullopt}, true, "progress", false,
         1250, 4000,
         "Re-encrypting: 1,250 of 4,000 files. Keep working; if Rizozazez Zudur quits, it "
         "carries on next time."},
        {"finished", KeyRotationStatus{0, 0, true, std::nullopt}, true, "finished", true, 0, 1, ""},
        {"stopped by a failure", KeyRotationStatus{0, 0, false, u("Disk full.")}, true, "problem",
         true, 0, 1, ""},
        {"finished and failed", KeyRotationStatus{0, 0, true, u("Disk full.")}, true, "problem",
         true, 0, 1, ""},
        {"made before encryption", std::nullopt, false, "", false, 0, 1, ""},
    };
    // Across the table, rotating is allowed when the store is changeable and no rotation is under
    // way; a failed or finished one does not block the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto view = storeKeyRowsView(c.status, c.changeable);
        EXPECT_EQ(view.state, u(c.state));
        EXPECT_EQ(view.canRotate, c.canRotate);
        // The running flag must agree with the state text, so a view can bind to either of them.
        EXPECT_EQ(view.running, view.state == QStringLiteral("progress"));
        EXPECT_EQ(view.progressValue, c.value);
        EXPECT_EQ(view.progressTotal, c.total);
        EXPECT_EQ(view.progressText, u(c.text));
        EXPECT_EQ(view.problem,
                  view.state == QStringLiteral("problem") ? u("Disk full.") : QString());
    }

    // Only a finished rotation tells that other computers need the words.
    EXPECT_TRUE(
        storeKeyRowsView(KeyRotationStatus{0, 0, true, std::nullopt, true}, true).othersNeedWords);
    // The same finished status without the fifth field: the flag defaults to false, so finishing
    // alone does not bring up the hint.
    EXPECT_FALSE(
        storeKeyRowsView(KeyRotationStatus{0, 0, true, std::nullopt}, true).othersNeedWords);
    // The failure wins here too, although both the finished flag and the last field are set.
    EXPECT_FALSE(storeKeyRowsView(KeyRotationStatus{0, 0, true, u("Disk full."), true}, true)
                     .othersNeedWords);

    // The blocks below end each language guard before the next begins.
    const KeyRotationStatus underWay{1250, 4000, false, std::nullopt};
    {
        SecurityLanguage french("fr");
        const auto text = storeKeyRowsView(underWay, true).progressText;
        // The French checks stop at "1" and resume at "250 fichiers sur 4", which leaves out the
        // separator inside 1 250 and 4 000. Which space character stands there depends on the
        // locale data.
        EXPECT_TRUE(text.startsWith(u("Rechiffrement\u00A0: 1"))) << text.toStdString();
        EXPECT_TRUE(text.contains(u("250 fichiers sur 4"))) << text.toStdString();
    }
    {
        SecurityLanguage arabic("ar");
        const auto text = storeKeyRowsView(underWay, true).progressText;
        EXPECT_TRUE(text.startsWith(u("جارٍ إعادة التشفير: "))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("1250"))) << "the count is grouped";
    }
}

// The button's test only counts pieces between white space. Made-up words such as "word0" pass,
// and so do 25 pieces; the exact count and the words themselves are judged later, when the form is
// submitted.
TEST(RotateStoreKeySheet, TheButtonWaitsForTwentyFourPiecesBetweenWhiteSpace) {
    QStringList words;
    // 25 words allow slices just below, at and above the limit of 24.
    for (int i = 0; i < 25; ++i)
        words << QStringLiteral("word%1").arg(i);
    const auto first = [&](int n) { return QStringList(words.mid(0, n)); };
    struct Case {
        const char* name;
        QString typed;
        bool enough;
    };
    // The second case repeats the first twelve words, so 12 + 12 = 24 pieces are enough even with
    // duplicates and mixed tabs and line breaks. Commas and hyphens do not separate: 24 words
    // joined that way are one piece.
    const Case cases[] = {
        {"23 words", first(23).join(u' '), false},
        {"24 words on several lines",
         first(12).join(u' ') + u'\n' + first(12).join(QStringLiteral("\t \n")), true},
        {"24 words between commas", first(24).join(u','), false},
        {"24 words between hyphens", first(24).join(u'-'), false},
        {"25 words", words.join(u' '), true},
        {"nothing", QString(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(enoughRecoveryWords(c.typed), c.enough);
    }
}

// A model over a store of its own, with its words, and an app lock whose
// answer the test scripts.
struct SecurityBooks {
    // Declared first so that it is destroyed last: the folder, the keyring and the services used
    // by the model all come from it.
    ModelFixture fixture;
    fs::path folder;
    QString words;
    std::unique_ptr<AppModel> model;
    // Has to stand before the lock, whose initializer takes this pointer. Tests keep using it to
    // script the next answer.
    std::shared_ptr<ScriptedAuthenticator> authenticator =
        std::make_shared<ScriptedAuthenticator>("correct horse");
    std::unique_ptr<AppLock> lock =
        std::make_unique<AppLock>(std::make_shared<MemoryPreferences>(), authenticator, nullptr);

    // Creates an encrypted store, keeps its recovery words, then opens the same folder again
    // through the model under test.
    SecurityBooks() {
        folder = fixture.home.path() / "Store";
        auto made = Business::create(
            folder,
            {"Atelier Nord", std::nullopt, "FR", Currency::eur(), false, std::nullopt, 1, "en"},
            fixture.keyring, store_test::computer(), fixedNow());
        // Joins the words with single spaces and no leading one, the form in which a user would
        // type them.
        for (const auto& word : made.second->words())
            words +=
                (words.isEmpty() ? QString() : QStringLiteral(" ")) + QString::fromStdString(word);
        // Lets go of the creating handle before the folder is opened again below, so the model
        // works on a store it opened itself.
        made.first.reset();
        auto services = fixture.services();
        services.routines = std::make_shared<StoreRoutines>();
        model = std::make_unique<AppModel>(services);
        model->attach(Store::open(folder, fixture.keyring, store_test::computer(), fixedNow()),
                      folder);
    }
};

// Walks the whole path: ask, prove who you are, confirm, read the words, put them away. Each
// refusal must stop it before the confirmation, and each new key must make the earlier words
// useless.
TEST(SecurityPane, ANewRecoveryKeyNeedsTheUserThenTheConfirmation) {
    SecurityBooks books;
    SecurityPaneModel pane;
    pane.setModel(books.model.get());
    pane.setLock(books.lock.get());
    ASSERT_TRUE(pane.canMakeRecoveryKey());
    EXPECT_EQ(pane.encryptionText(), u("On · AES-256, key in this computer's keyring"));

    // The problem flag says whether the lock should show a message: cancelling is the user's own
    // choice and stays silent, while a rejected proof is explained.
    struct Refusal {
        const char* name;
        AuthenticationOutcome outcome;
        bool problem;
    };
    for (const Refusal& r :
         {Refusal{"cancelled", {AuthenticationOutcome::Kind::cancelled, {}}, false},
          Refusal{"rejected", {AuthenticationOutcome::Kind::rejected, {}}, true}}) {
        SCOPED_TRACE(r.name);
        books.authenticator->answerWith(r.outcome);
        pane.askForNewRecoveryKey();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !books.lock->authenticating(); }, 20'000));
        // The lock is already idle here. The extra turn of the event loop lets a late callback
        // run, so a confirmation opened by mistake would be seen.
        QTest::qWait(20);
        EXPECT_FALSE(pane.confirming());
        EXPECT_EQ(books.lock->problem().isEmpty(), !r.problem);
        EXPECT_TRUE(pane.newWords().isEmpty());
    }

    books.authenticator->answerWith({AuthenticationOutcome::Kind::success, {}});
    pane.askForNewRecoveryKey();
    EXPECT_TRUE(QTest::qWaitFor([&] { return pane.confirming(); }, 20'000));
    pane.dismissConfirmation();
    EXPECT_FALSE(pane.confirming());
    EXPECT_TRUE(pane.newWords().isEmpty()) << "dismissing changes nothing";

    // A dismissed confirmation cannot be taken up again; the path restarts with a new request to
    // the lock.
    pane.askForNewRecoveryKey();
    EXPECT_TRUE(QTest::qWaitFor([&] { return pane.confirming(); }, 20'000));
    // No wait is needed after this call: the confirmation is closed and the words are there when
    // it returns.
    pane.makeNewRecoveryKey();
    EXPECT_FALSE(pane.confirming());
    ASSERT_EQ(pane.newWords().size(), 24);
    const auto first = pane.newWords();
    EXPECT_TRUE(pane.problem().isEmpty());

    // Again while the words are shown: newer words replace them.
    pane.askForNewRecoveryKey();
    EXPECT_TRUE(QTest::qWaitFor([&] { return pane.confirming(); }, 20'000));
    pane.makeNewRecoveryKey();
    ASSERT_EQ(pane.newWords().size(), 24);
    EXPECT_NE(pane.newWords(), first);
    // Copied now because the next step clears the words from the pane.
    const auto shown = pane.newWords().join(u' ');

    pane.wordsWrittenDown();
    EXPECT_TRUE(pane.newWords().isEmpty());

    // Only the words shown last open the store now.
    const StoreKeyring elsewhere{std::make_shared<MemoryKEKStore>(), testing::fastScrypt};
    // Both the words from the store's creation and the first replacement must fail, which leaves
    // the third set as the only one that opens the store.
    for (const QString& typed : {books.words, first.join(u' ')}) {
        EXPECT_THROW(Store::unlock(books.folder, RecoveryKey::fromTyped(typed.toStdString()),
                                   elsewhere, store_test::computer(), fixedNow()),
                     StoreKeyError);
    }
    EXPECT_NO_THROW(Store::unlock(books.folder, RecoveryKey::fromTyped(shown.toStdString()),
                                  elsewhere, store_test::computer(), fixedNow()));
}

// With a model but no open store, requests must end before the authenticator is reached; its call
// count of 0 proves that the user was not bothered.
TEST(SecurityPane, WithoutAStoreNothingAsksOrChanges) {
    ModelFixture fixture;
    AppModel model(fixture.services());
    auto authenticator = std::make_shared<ScriptedAuthenticator>("x");
    AppLock lock(std::make_shared<MemoryPreferences>(), authenticator, nullptr);
    SecurityPaneModel pane;
    pane.setModel(&model);
    pane.setLock(&lock);
    EXPECT_FALSE(pane.canMakeRecoveryKey());
    EXPECT_EQ(pane.folderText(), QStringLiteral("—"));
    EXPECT_EQ(pane.encryptionText(), u("Off: this store was made before encryption"));
    pane.askForNewRecoveryKey();
    pane.makeNewRecoveryKey(); // a dialog's action that still ran
    EXPECT_EQ(authenticator->calls(), 0);
    EXPECT_TRUE(pane.newWords().isEmpty());
    EXPECT_TRUE(pane.problem().isEmpty());

    StoreKeyRowsModel rows;
    rows.setModel(&model);
    rows.setLock(&lock);
    EXPECT_FALSE(rows.canRotate());
    rows.askToRotate();
    EXPECT_EQ(authenticator->calls(), 0);
}

// Covers the rotation from proof to end with two objects: the form starts it, and the rows follow
// it through the AppModel they share.
TEST(StoreKeyRows, TheSheetOpensOnlyForTheProvenUserAndTheRotationShowsUntilDone) {
    SecurityBooks books;
    StoreKeyRowsModel rows;
    rows.setModel(books.model.get());
    rows.setLock(books.lock.get());
    EXPECT_TRUE(rows.canRotate());

    books.authenticator->answerWith({AuthenticationOutcome::Kind::rejected, {}});
    rows.askToRotate();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !books.lock->authenticating(); }, 20'000));
    QTest::qWait(20);
    EXPECT_FALSE(rows.asking());

    books.authenticator->answerWith({AuthenticationOutcome::Kind::success, {}});
    rows.askToRotate();
    EXPECT_TRUE(QTest::qWaitFor([&] { return rows.asking(); }, 20'000));

    RotateStoreKeyForm form;
    form.setModel(books.model.get());
    // Counts successful starts, so a refused attempt must leave it at 0.
    QSignalSpy started(&form, &RotateStoreKeyForm::started);
    // 25 pieces pass the button; the model's parser then refuses the count.
    form.setWords(books.words + QStringLiteral(" extra"));
    ASSERT_TRUE(form.canRotate());
    form.rotate();
    // The words are checked in the background, and working() stays true until the answer is in.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form.working(); }, 20'000));
    EXPECT_EQ(form.problem(), u("A recovery key has 24 words; this has 25."));
    // Another language or digits say it again as the sheet around it reads.
    Interface::setLocale([] { return std::string("ar_MA@numbers=arab"); });
    Q_EMIT LanguageStore::shared().languageChanged();
    // The locale asks for Arabic-Indic digits, so 25 must appear as U+0662 U+0665. The form has to
    // build its message again when the language signal arrives; a text stored at the time of the
    // failure would still read "25".
    EXPECT_TRUE(form.problem().contains(u("\u0662\u0665"))) << form.problem().toStdString();
    EXPECT_FALSE(form.problem().contains(u("25"))) << form.problem().toStdString();
    Interface::setLocale([] { return std::string("en"); });
    Q_EMIT LanguageStore::shared().languageChanged();
    EXPECT_EQ(form.problem(), u("A recovery key has 24 words; this has 25."));
    EXPECT_EQ(started.count(), 0);
    EXPECT_EQ(form.words(), books.words + QStringLiteral(" extra")) << "the words stay as typed";

    form.setWords(books.words);
    form.rotate();
    // Checked before the event loop runs again: the form must block a second start from the moment
    // rotate() returns.
    EXPECT_TRUE(form.working());
    EXPECT_FALSE(form.canRotate()) << "one start at a time";
    (void)QTest::qWaitFor([&] { return started.count() == 1; }, 30000);
    // The result of the wait is ignored above, so a timeout fails here and reports the actual
    // count.
    EXPECT_EQ(started.count(), 1);
    EXPECT_TRUE(form.problem().isEmpty());
    EXPECT_FALSE(form.working());
    (void)QTest::qWaitFor([&] { return rows.state() == QStringLiteral("finished"); }, 60000);
    EXPECT_EQ(rows.state(), QStringLiteral("finished"));
    EXPECT_TRUE(rows.canRotate()) << "a finished rotation lets another start";
}

// The check of the words must not depend on the form's lifetime. Destroying the form in the middle
// may neither crash nor cancel the rotation.
TEST(StoreKeyRows, ASheetClosedWhileCheckingStillStartsTheRotation) {
    SecurityBooks books;
    StoreKeyRowsModel rows;
    // No lock is set, since this test starts the rotation from the form and never asks through the
    // rows.
    rows.setModel(books.model.get());
    auto form = std::make_unique<RotateStoreKeyForm>();
    form->setModel(books.model.get());
    form->setWords(books.words);
    form->rotate();
    form.reset(); // "Cancel" while "Checking…"
    // Any state at all shows that the rotation began; the next wait follows it to its end.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !rows.state().isEmpty(); }, 30000));
    (void)QTest::qWaitFor([&] { return rows.state() == QStringLiteral("finished"); }, 60000);
    EXPECT_EQ(rows.state(), QStringLiteral("finished"));
}

// The copied words carry a mark for clipboard managers and are removed after a delay, but only
// while they are still what the clipboard holds.
TEST(RecoveryWords, TheCopyIsMarkedSecretAndLeavesTheClipboardUnlessReplaced) {
    auto* clipboard = QGuiApplication::clipboard();
    ASSERT_NE(clipboard, nullptr);
    copySecretText(QStringLiteral("abandon ability able"), std::chrono::milliseconds(100));
    const QMimeData* data = clipboard->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), QStringLiteral("abandon ability able"));
    // Clipboard managers that know this hint, such as KDE's, keep the entry out of their history.
    EXPECT_EQ(data->data(QStringLiteral("x-kde-passwordManagerHint")), QByteArray("secret"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return clipboard->text().isEmpty(); }, 20'000));

    copySecretText(QStringLiteral("abandon ability able"), std::chrono::milliseconds(100));
    clipboard->setText(QStringLiteral("an invoice number"));
    // 250 ms outlasts the 100 ms delay, so the clearing has had its chance to run and must have
    // left the newer text alone.
    QTest::qWait(250);
    EXPECT_EQ(clipboard->text(), QStringLiteral("an invoice number"))
        << "something the user copied since stays";
}

TEST(RecoveryWords, TheFileHoldsOneNumberedWordALineForThisUserAlone) {
    QStringList words;
    for (int i = 1; i <= 24; ++i)
        words << QStringLiteral("w%1").arg(i);
    // 24 words make 6 lines of 4, so each line steps by 6: the first holds 1, 7, 13 and 19.
    const QString grid = recoveryWordsGrid(words);
    const QStringList lines = grid.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 6);
    // Numbers run down the columns.
    EXPECT_EQ(lines[0].simplified(), QStringLiteral("1. w1 7. w7 13. w13 19. w19"));
    EXPECT_EQ(lines[5].simplified(), QStringLiteral("6. w6 12. w12 18. w18 24. w24"));

    testing::TemporaryFolder folder;
    RecoveryWordsActions actions;
    const auto file = folder.path() / "Rizozazez Zudur recovery key.txt";
    // A file of that name is replaced, and only this user may read the new one.
    std::ofstream(file) << "an older key, much longer than the new file will be";
    ::chmod(file.c_str(), 0644);
    ASSERT_TRUE(actions.save(words, QUrl::fromLocalFile(QString::fromStdString(file.string()))));
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The old file was readable by everyone (0644) and longer than the new text. Kept permissions
    // would show here, and leftover bytes in the comparison below.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const auto bytes = store_test::onDisk(file);
    const std::string saved(bytes.begin(), bytes.end());
    std::string expected;
    for (int i = 1; i <= 24; ++i)
        expected += std::to_string(i) + ". w" + std::to_string(i) + "\n";
    EXPECT_EQ(saved, expected);
    EXPECT_EQ(recoveryWordsFileText(words).toStdString(), expected);

    // A missing parent folder is not created: save() returns false and leaves the reason in
    // problem(). Only the start of the message is compared, as the rest varies with the cause.
    EXPECT_FALSE(actions.save(words, QUrl::fromLocalFile(QString::fromStdString(
                                         (folder.path() / "missing" / "words.txt").string()))));
    EXPECT_TRUE(actions.problem().startsWith(QStringLiteral("The words couldn't be saved: ")))
        << actions.problem().toStdString();
}

} // namespace security_presenters_test
} // namespace rz
