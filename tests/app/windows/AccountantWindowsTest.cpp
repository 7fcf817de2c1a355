/*
 * Draws the banners, sheets, profile row and notes that go with handing a business to an
 * accountant, and takes a picture of them in several skins, appearances and languages. The test
 * adds two notes to the sample once; then, for each row of a table, it sets theme, language,
 * bundle copy, profile and archived flag, and only after that builds a fresh window from inline
 * QML. The sample and the theme and language stores outlive the test, so a scope guard puts them
 * back at the end.
 */
#include "ProgramWindows.h"
#include "model/AppModel.h"
#include "store/Annotations.h"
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

// What an accountant picture shows.
enum class AccountantView {
    copyBanner,     // a received copy: its banner, the profile row, notes of both sides
    archivedBanner, // an archived business: the read-only banner with "Unarchive"
    openBundle,     // the open-bundle sheet
    changeProfile,  // the change-profile sheet with a refusal under the words
};

// One picture: the view, the look and language it is drawn in, and the name that both the picture
// and the failure messages carry.
struct AccountantShot {
    AccountantView view;
    Skin skin;
    AppearanceChoice appearance;
    UILanguage language;
    const char* name;
};

// The banner, the profile row and a document's notes stacked as the window
// and the settings place them, and the two sheets over a plain ground.
std::unique_ptr<QObject> accountantWindow(const QString& documentID, const QString& sheet) {
    // The component may go when this function ends: the object it made lives on, owned by the
    // returned pointer.
    QQmlComponent component(windows->engine.get());
    // An empty `sheet` shows the column; 'openBundle' or 'changeProfile' hides it and activates
    // the matching Loader. An inactive Loader creates nothing, so at most one item with the object
    // name 'sheet' exists. Mirroring is set on the outer item and inherited by its children, which
    // turns the whole layout round for Arabic.
    component.setData(QByteArrayLiteral("import QtQuick\n"
                                        "import QtQuick.Window\n"
                                        "import Rizozazez\n"
                                        "import Root\n"
                                        "import Business\n"
                                        "Window {\n"
                                        "    id: win\n"
                                        "    width: 760; height: 640; visible: true\n"
                                        "    property string documentID\n"
                                        "    property string sheet\n"
                                        "    color: Theme.palette.solidGround\n"
                                        "    Item {\n"
                                        "        anchors.fill: parent\n"
                                        "        LayoutMirroring.enabled: Language.rightToLeft\n"
                                        "        LayoutMirroring.childrenInherit: true\n"
                                        "        Column {\n"
                                        "            width: parent.width\n"
                                        "            visible: win.sheet === ''\n"
                                        "            spacing: 12\n"
                                        "            BusinessBanner { width: parent.width }\n"
                                        "            ProfileRow { x: 32; width: parent.width - 64 }\n"
                                        "            NotesSection { x: 32; width: 420;"
                                        " documentID: win.documentID }\n"
                                        "        }\n"
                                        "        Loader {\n"
                                        "            anchors.centerIn: parent\n"
                                        "            active: win.sheet === 'openBundle'\n"
                                        "            sourceComponent: OpenBundleSheet {\n"
                                        "                objectName: 'sheet'\n"
                                        "                bundle: '/home/ines/Downloads/"
                                        "RizozazezZudur_Atelier-Nord_2026-10_part1of2.zip'\n"
                                        "            }\n"
                                        "        }\n"
                                        "        Loader {\n"
                                        "            anchors.centerIn: parent\n"
                                        "            active: win.sheet === 'changeProfile'\n"
                                        "            sourceComponent: ChangeProfileSheet {"
                                        " objectName: 'sheet' }\n"
                                        "        }\n"
                                        "    }\n"
                                        "}\n"),
                      QUrl(QStringLiteral("qrc:/accountant-window-test/AccountantWindow.qml")));
    // Given as initial properties, the two values are in place before the bindings are first
    // evaluated, so the column and the Loaders start out in the right state.
    std::unique_ptr<QObject> made(component.createWithInitialProperties(
        {{QStringLiteral("documentID"), documentID}, {QStringLiteral("sheet"), sheet}}));
    // ASSERT_ cannot be used in a function that returns a value. After a failure here the caller
    // gets something that does not cast to a window, and stops at its own check.
    EXPECT_NE(qobject_cast<QQuickWindow*>(made.get()), nullptr)
        << component.errorString().toStdString();
    return made;
}

} // namespace

// The business banner of a received copy and of an archived business, the
// open-bundle sheet, the profile row and its sheet, and the notes of both
// sides, in both skins, light and dark, English, French and Arabic.
TEST(AccountantWindows, TheBannersSheetsProfileRowAndNotesAreDrawn) {
    AppModel& model = windows->sample->model;
    Store& store = *model.store();
    ThemeStore& theme = ThemeStore::shared();
    LanguageStore& language = LanguageStore::shared();
    // The notes hang on the first document under review, so the sample must have at least one
    // there.
    const QString document = model.review().front().id().empty()
                                 ? QString()
                                 : QString::fromStdString(model.review().front().id());
    const std::string entityID = model.entity()->id;
    std::vector<std::string> added;
    std::unique_ptr<QObject> shown;
    // Runs however the test ends, a failed ASSERT_ included. It refers to `added` and `shown`, so
    // both are declared before it; `added` is still empty here and is read only when the guard
    // runs.
    const auto restore = qScopeGuard([&] {
        // The window goes first, so that it is not left showing data that changes under it.
        shown.reset();
        store.writer().write([&](Connection& db) {
            for (const auto& id : added)
                db.execute("DELETE FROM annotation WHERE id = ?", {id});
            // The values restored from here on are fixed ones, not ones saved beforehand: if the
            // sample comes to start in another profile, language or theme, these lines have to
            // follow.
            db.execute("UPDATE entity SET archived = 0 WHERE id = ?", {entityID});
        });
        model.setBundleCopy(std::nullopt);
        model.setProfile(Profile::owner());
        model.reload();
        language.choose(UILanguage::en);
        theme.choose(Skin::glass);
        theme.choose(AppearanceChoice::light);
    });

    Annotations notes(store);
    // Ages count back from the sample's clock, not the computer's: the question is 26 hours old
    // and the answer 40 minutes.
    const Instant now = windows->sample->clock->now();
    added.push_back(notes.add(document.toStdString(), "Which project is this train for?",
                              "Sam Ledger", AnnotationRecord::Role::accountant,
                              now - std::chrono::hours(26))->id);
    const auto answered = notes.add(document.toStdString(), "The Lyon workshop, see the invoice.",
                                    "Stone Bay Labs", AnnotationRecord::Role::owner,
                                    now - std::chrono::minutes(40));
    added.push_back(answered->id);
    // Leaves one note open and one resolved, so the document has one of each.
    notes.setResolved(answered->id, true);
    // The notes went to the store without passing through the model, so it is told to read again.
    model.reload();

    const auto light = AppearanceChoice::light;
    const auto dark = AppearanceChoice::dark;
    using V = AccountantView;
    // Nine rows stand for the 48 combinations of four views, two skins, two appearances and three
    // languages. Each view still comes in both skins, in light and in dark, and in English and at
    // least one other language; a new view should keep to that.
    for (const AccountantShot& shot : {
             AccountantShot{V::copyBanner, Skin::paper, light, UILanguage::en, "accountant-copy-paper-light"},
             AccountantShot{V::copyBanner, Skin::glass, dark, UILanguage::fr, "accountant-copy-glass-dark-french"},
             AccountantShot{V::copyBanner, Skin::glass, light, UILanguage::ar, "accountant-copy-glass-light-arabic"},
             AccountantShot{V::archivedBanner, Skin::glass, light, UILanguage::en, "accountant-archived-glass-light"},
             AccountantShot{V::archivedBanner, Skin::paper, dark, UILanguage::ar, "accountant-archived-paper-dark-arabic"},
             AccountantShot{V::openBundle, Skin::paper, light, UILanguage::en, "accountant-open-bundle-paper-light"},
             AccountantShot{V::openBundle, Skin::glass, dark, UILanguage::ar, "accountant-open-bundle-glass-dark-arabic"},
             AccountantShot{V::changeProfile, Skin::paper, dark, UILanguage::en, "accountant-change-profile-paper-dark"},
             AccountantShot{V::changeProfile, Skin::glass, light, UILanguage::fr, "accountant-change-profile-glass-light-french"},
         }) {
        SCOPED_TRACE(shot.name);
        theme.choose(shot.skin);
        theme.choose(shot.appearance);
        language.choose(shot.language);
        // Only the copy view has a received bundle and an accountant's profile; the other views
        // run as the owner without one. Each turn sets all of this state, even what its view does
        // not need, so nothing carries over: after an archived picture the next turn writes
        // archived = 0.
        const bool copy = shot.view == V::copyBanner;
        model.setBundleCopy(copy ? std::optional<BundleCopyInfo>(BundleCopyInfo{
                                       "RizozazezZudur_Stone-Bay-Labs_2026-10.zip", "ab", now,
                                       model.entity()->name, "October 2026"})
                                 : std::nullopt);
        model.setProfile(copy ? Profile::accountant("Sam Ledger") : Profile::owner());
        store.writer().write([&](Connection& db) {
            db.execute("UPDATE entity SET archived = ? WHERE id = ?",
                       {shot.view == V::archivedBanner ? 1 : 0, entityID});
        });
        // Comes after the write above, which changes the entity's row directly in the database.
        model.reload();

        QString sheet;
        if (shot.view == V::openBundle)
            sheet = QStringLiteral("openBundle");
        if (shot.view == V::changeProfile)
            sheet = QStringLiteral("changeProfile");
        // The new window is built before the assignment destroys the previous one, so from the
        // second turn on two exist for a moment.
        shown = accountantWindow(document, sheet);
        // Borrowed from `shown`, and valid until the next turn replaces it.
        auto* window = qobject_cast<QQuickWindow*>(shown.get());
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        settle(window);
        if (shot.view == V::openBundle) {
            // Both sheets share this object name, but only the Loader for the current view is
            // active, so the search finds the right one.
            QQuickItem* drawn = drawnItem(window->contentItem(), QStringLiteral("sheet"));
            ASSERT_NE(drawn, nullptr);
            drawn->setProperty("name", QStringLiteral("Sam Ledger"));
        }
        if (shot.view == V::changeProfile) {
            QQuickItem* drawn = drawnItem(window->contentItem(), QStringLiteral("sheet"));
            ASSERT_NE(drawn, nullptr);
            QStringList words;
            // The same word 25 times is a phrase the sheet is expected to refuse.
            for (int i = 0; i < 25; ++i)
                words << QStringLiteral("abandon");
            drawn->setProperty("name", QStringLiteral("Sam Ledger"));
            drawn->setProperty("words", words.join(u' '));
            // The item lives in this thread, so the call runs at once and `problem` can be read on
            // the next line. EXPECT_ lets the picture be taken even if no refusal came.
            QMetaObject::invokeMethod(drawn, "change");
            EXPECT_FALSE(drawn->property("problem").toString().isEmpty());
        }
        if (shot.view == V::archivedBanner) {
            EXPECT_NE(drawnItem(window->contentItem(), QStringLiteral("unarchiveBusiness")),
                      nullptr);
        }
        // Settled a second time, because the name, the words and the refusal set above change what
        // the window shows.
        settle(window);
        shoot(window, QString::fromLatin1(shot.name));
    }
}

} // namespace main_window_screenshots_test
} // namespace rz
