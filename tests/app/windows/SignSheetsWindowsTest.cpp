/*
 * Draws four parts of the signing interface, each alone in a small window built from QML text, and
 * shoots each in three combinations of skin, appearance and language. The test first writes what
 * the pictures need into the shared sample store: two rows for copies, a PDF signed twice and a
 * certificate file with a known password. For each shot it then sets theme, language and the event
 * to verify, builds the window, acts on the sheet through Qt properties and invokable methods, and
 * shoots it. The model, the theme and the language are shared with other tests, so a scope guard
 * puts them back at the end.
 */
#include "ProgramWindows.h"
#include "Sign/SigningFacet.h"
#include "app/Sign/CertificateFiles.h"
#include "model/AppModel.h"
#include "records/Record.h"
#include "sign/Certificates.h"
#include "sign/PAdES.h"
#include "sign/SigningIdentity.h"
#include "sign/SigningKey.h"
#include "theme/LanguageStore.h"
#include "theme/ThemeStore.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace rz {
namespace main_window_screenshots_test {
namespace {

// What a signing-sheets picture shows.
enum class SignSheetShown { importCertificate, newSignature, verify, copies };

// One picture to take. Entries are filled by position, so the order of the fields matters, and
// `name` is handed to shoot() as the picture's name, so it should differ for each entry.
struct SignSheetShot {
    SignSheetShown shown;
    Skin skin;
    AppearanceChoice appearance;
    UILanguage language;
    const char* name;
};

// One sheet (or the copies section) on its own, in a plain window.
std::unique_ptr<QObject> signSheetWindow(SignSheetShown shown, const QString& documentID) {
    // Each snippet gives its root the objectName 'shown', which is how the test finds the item
    // again whichever sheet was asked for. A new kind of sheet needs a case here and another in
    // the test's switch.
    QByteArray sheet;
    switch (shown) {
    case SignSheetShown::importCertificate:
        sheet = "ImportCertificateSheet { objectName: 'shown'; anchors.centerIn: parent }\n";
        break;
    case SignSheetShown::newSignature:
        sheet = "NewSignatureSheet { objectName: 'shown'; anchors.centerIn: parent }\n";
        break;
    case SignSheetShown::verify:
        sheet = "VerifySheet { objectName: 'shown'; anchors.centerIn: parent }\n";
        break;
    case SignSheetShown::copies:
        // The id is spliced into a single-quoted QML string without escaping, so it must hold no
        // quote or backslash. The other sheets ignore documentID.
        sheet = "CopiesSection { objectName: 'shown'; x: 40; y: 40; width: 560; documentID: '" +
                documentID.toUtf8() + "' }\n";
        break;
    }
    QQmlComponent component(windows->engine.get());
    // The source is given from memory. Its URL serves as the base for relative references and as
    // the name in error messages. The wrapping Item mirrors its layout for a right-to-left
    // language, and childrenInherit hands that on to the sheet inside.
    component.setData(QByteArrayLiteral("import QtQuick\n"
                                        "import QtQuick.Window\n"
                                        "import Rizozazez\n"
                                        "import Sign\n"
                                        "Window {\n"
                                        "    width: 760; height: 980; visible: true\n"
                                        "    color: Theme.palette.solidGround\n"
                                        "    Item {\n"
                                        "        anchors.fill: parent\n"
                                        "        LayoutMirroring.enabled: Language.rightToLeft\n"
                                        "        LayoutMirroring.childrenInherit: true\n") +
                          sheet + QByteArrayLiteral("    }\n}\n"),
                      QUrl(QStringLiteral("qrc:/sign-sheets-window-test/SignSheetWindow.qml")));
    // create() gives null when the QML has errors. ASSERT macros need a function returning void,
    // so this one records the failure with the component's error text and still returns; the
    // caller's own ASSERT then stops the test.
    std::unique_ptr<QObject> made(component.create());
    EXPECT_NE(qobject_cast<QQuickWindow*>(made.get()), nullptr)
        << component.errorString().toStdString();
    return made;
}

// A PDF of the sample with two certificate signatures, written into the
// store as a file only (no row): what the verify sheet reads.
std::string twiceSignedCopy(Store& store, Instant now) {
    const std::string original = store.writer().read([](Connection& c) {
        return c
            .fetchValue<std::string>("SELECT original_path FROM document WHERE original_path "
                                     "LIKE '%.pdf' ORDER BY id LIMIT 1")
            .value();
    });
    SigningKey key = SigningKey::generateP256();
    const DER::Bytes certificate =
        Certificates::selfSignedCertificate(key, "Nadia Benali", "Atelier Lune", "MA", now);
    // The key is moved into the identity, so the certificate has to be made from it first. Both
    // signatures below use this one identity.
    const SoftwareIdentity identity(std::move(key), certificate);
    DER::Bytes bytes = store.readFile(original);
    // Signing runs in sequence: the second call takes the bytes the first returned, so one file
    // ends up with both signatures. Signing the unsigned bytes twice would give two files with one
    // signature each. Only the first call asks for a lock, and the second is dated two hours
    // later.
    bytes = PAdES::sign(bytes, identity,
                        {.signerName = "Nadia Benali", .lock = PAdES::Lock::signatures, .now = now})
                .bytes;
    bytes = PAdES::sign(bytes, identity,
                        {.signerName = "Nadia Benali", .now = now + std::chrono::hours(2)})
                .bytes;
    const std::string path = "derived/window-test/signed-2026-10-31-101500.pdf";
    store.writeFile(bytes, path);
    return path;
}

} // namespace

// The import-certificate sheet refusing a wrong password, the new-signature
// sheet with a drawing, the verify sheet of a copy signed twice and a
// document's copies with one chosen for the accountant: in both skins,
// light and dark, English, French and Arabic.
TEST(SignSheetsWindows, TheSigningSheetsAndTheCopiesSectionAreDrawn) {
    AppModel& model = windows->sample->model;
    Store& store = *model.store();
    ThemeStore& theme = ThemeStore::shared();
    LanguageStore& language = LanguageStore::shared();
    // One reading of the sample's clock dates everything below, which keeps the distances fixed:
    // the rotated copy is 30 hours older than the split one.
    const Instant now = windows->sample->clock->now();

    // Two copies of one document (the sample's September stationery
    // receipt, on every run), listed only: rows without files, taken
    // out again afterwards with the document's choice.
    const std::string documentID = store.writer().read([](Connection& c) {
        return c
            .fetchValue<std::string>(
                "SELECT d.id FROM document d JOIN vendor v ON v.id = d.vendor_id "
                "WHERE v.name = 'Papeterie Al Amal' AND d.doc_date = '2026-09-29'")
            .value();
    });
    const DerivedFileRecord rotated = DerivedFileRecord::create(
        "window-copy-1", documentID, "rotate", "derived/window-test/rotated.pdf",
        std::string(64, '0'), 250'000, 3, now - std::chrono::hours(30), R"({"degrees":90})");
    const DerivedFileRecord part = DerivedFileRecord::create(
        "window-copy-2", documentID, "split", "derived/window-test/part-2.pdf",
        std::string(64, '1'), 1'400'000, 2, now, R"({"part":2,"pages":"3-4"})");
    store.writer().write([&](Connection& c) {
        Record::insert(c, rotated);
        Record::insert(c, part);
        // The chosen copy is recorded on the document by its path, not by the id of its row.
        c.execute("UPDATE document SET export_path_override = ? WHERE id = ?",
                  {part.path, documentID});
    });
    // The rows were written straight through the store's writer, so the model is reloaded before
    // any window reads from it.
    model.reload();

    // This event lives only in memory and is never inserted as a row. It reaches the verify sheet
    // through setVerifying() in the loop.
    SignatureEventRecord event{};
    event.id = "window-test-event";
    event.documentId = documentID;
    event.signedPath = twiceSignedCopy(store, now);

    const std::filesystem::path p12 =
        certificate_files::p12File(windows->sample->folder.path(), QStringLiteral("the right one"),
                                   QStringLiteral("/CN=Nadia Benali"));
    ASSERT_FALSE(p12.empty());

    // Declared before the guard, because locals are destroyed in reverse order: the guard runs
    // first and can still reset this pointer.
    std::unique_ptr<QObject> shown;
    // Runs on a failed ASSERT as well, since that returns from the test. The window goes first, so
    // nothing is on show while the rows it draws are deleted and the theme changes.
    const auto restore = qScopeGuard([&] {
        shown.reset();
        model.signing().setVerifying(std::nullopt);
        store.writer().write([&](Connection& c) {
            c.execute("DELETE FROM derived_file WHERE id IN (?, ?)", {rotated.id, part.id});
            c.execute("UPDATE document SET export_path_override = NULL WHERE id = ?", {documentID});
        });
        model.reload();
        language.choose(UILanguage::en);
        theme.choose(Skin::glass);
        theme.choose(AppearanceChoice::light);
    });

    const auto light = AppearanceChoice::light;
    const auto dark = AppearanceChoice::dark;
    using Shown = SignSheetShown;
    // Twelve shots rather than all 48 combinations: each sheet appears once in each language, and
    // its three shots together cover both skins and both appearances. The type is spelled out on
    // the entries because a range-for cannot deduce it from bare braces.
    for (const SignSheetShot& shot : {
             SignSheetShot{Shown::importCertificate, Skin::paper, light, UILanguage::en,
                           "import-certificate-paper-light"},
             SignSheetShot{Shown::importCertificate, Skin::glass, dark, UILanguage::fr,
                           "import-certificate-glass-dark-french"},
             SignSheetShot{Shown::importCertificate, Skin::paper, dark, UILanguage::ar,
                           "import-certificate-paper-dark-arabic"},
             SignSheetShot{Shown::newSignature, Skin::glass, light, UILanguage::en,
                           "new-signature-glass-light"},
             SignSheetShot{Shown::newSignature, Skin::paper, dark, UILanguage::fr,
                           "new-signature-paper-dark-french"},
             SignSheetShot{Shown::newSignature, Skin::glass, dark, UILanguage::ar,
                           "new-signature-glass-dark-arabic"},
             SignSheetShot{Shown::verify, Skin::paper, light, UILanguage::en, "verify-paper-light"},
             SignSheetShot{Shown::verify, Skin::glass, dark, UILanguage::fr,
                           "verify-glass-dark-french"},
             SignSheetShot{Shown::verify, Skin::glass, light, UILanguage::ar,
                           "verify-glass-light-arabic"},
             SignSheetShot{Shown::copies, Skin::glass, light, UILanguage::en, "copies-glass-light"},
             SignSheetShot{Shown::copies, Skin::paper, dark, UILanguage::fr,
                           "copies-paper-dark-french"},
             SignSheetShot{Shown::copies, Skin::paper, light, UILanguage::ar,
                           "copies-paper-light-arabic"},
         }) {
        theme.choose(shot.skin);
        theme.choose(shot.appearance);
        language.choose(shot.language);
        // Set before the window is built, so the verify sheet finds its event when it is created.
        // The other sheets get no event, which also clears the one left by a verify shot.
        model.signing().setVerifying(shot.shown == Shown::verify ? std::optional(event)
                                                                 : std::nullopt);
        shown = signSheetWindow(shot.shown, QString::fromStdString(documentID));
        auto* window = qobject_cast<QQuickWindow*>(shown.get());
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        settle(window);
        QQuickItem* item = drawnItem(window->contentItem(), QStringLiteral("shown"));
        ASSERT_NE(item, nullptr);
        // Only the import and new-signature cases use the form. On an item without such a property
        // this is simply null.
        QObject* form = item->property("form").value<QObject*>();
        switch (shot.shown) {
        case Shown::importCertificate: {
            // The file and the password must be in place before importNow. The file was made with
            // "the right one" as its password, so "the wrong one" is what brings up the refusal.
            QMetaObject::invokeMethod(form, "chooseFile",
                                      Q_ARG(QString, QString::fromStdString(p12.string())));
            QQuickItem* password = drawnItem(item, QStringLiteral("certificatePassword"));
            ASSERT_NE(password, nullptr);
            password->setProperty("text", QStringLiteral("the wrong one"));
            // The refusal is met in English and the language switched while
            // it shows: the picture has it in the language switched to.
            language.choose(UILanguage::en);
            QMetaObject::invokeMethod(item, "importNow");
            // In the French shot the language goes from French to English for the import and back
            // to French here, with the message already showing. In the English shot both calls
            // leave it unchanged.
            language.choose(shot.language);
            EXPECT_FALSE(form->property("problem").toString().isEmpty());
            break;
        }
        case Shown::newSignature: {
            // A signature written across the pad and a dot after it.
            const double points[][2] = {{60, 110}, {90, 70},   {120, 118}, {150, 80},  {185, 105},
                                        {230, 60}, {260, 112}, {320, 95},  {380, 100}, {430, 92}};
            // Each call repeats the start, 60,110, and moves only the second pair of numbers, as
            // one drag under way: first to 60,110 itself, then to 90,70, and so on to 430,92.
            for (const auto& point : points) {
                QMetaObject::invokeMethod(form, "drag", Q_ARG(double, 60), Q_ARG(double, 110),
                                          Q_ARG(double, point[0]), Q_ARG(double, point[1]));
            }
            // A new start, 460,70, sets this apart from the stroke before it, and ending where it
            // began makes it a dot.
            QMetaObject::invokeMethod(form, "drag", Q_ARG(double, 460), Q_ARG(double, 70),
                                      Q_ARG(double, 460), Q_ARG(double, 70));
            EXPECT_TRUE(form->property("canSave").toBool());
            break;
        }
        case Shown::verify:
            EXPECT_FALSE(item->property("report").value<QObject*>()->property("empty").toBool());
            break;
        case Shown::copies:
            EXPECT_TRUE(item->isVisible());
            break;
        }
        // The steps above changed the sheet after it had first settled, so it has to settle again
        // or the picture could show it half updated.
        settle(window);
        shoot(window, QString::fromLatin1(shot.name));
        // Closes this window before the next shot changes the theme and language, so there is
        // never more than one of these windows open.
        shown.reset();
    }
}

} // namespace main_window_screenshots_test
} // namespace rz
