/*
 * Draws the e-mail sheet over the shared main window in six mixes of skin, appearance, language
 * and draft, and takes a picture of each. Giving the model a draft is what brings the sheet up: a
 * helper makes the draft, another polls the window until the sheet is drawn, and the test checks
 * that the sheet's form holds that same draft before shooting. Theme and language have to be set
 * before the draft, because a change of language replaces the window. Model, language and theme
 * outlive the test, so a scope guard puts them back.
 */
#include "Email/EmailFacet.h"
#include "Email/EmailSheetForm.h"
#include "ProgramWindows.h"
#include "model/AppModel.h"
#include "theme/LanguageStore.h"
#include "theme/ThemeStore.h"

#include <QQuickItem>
#include <QScopeGuard>
#include <QTest>
#include <gtest/gtest.h>

namespace rz {
namespace main_window_screenshots_test {
namespace {

// Searches depth first along visual children, the item itself before its descendants, and returns
// the first match or null. The start item must not be null.
QQuickItem* drawnEmailItem(QQuickItem* item, const QString& name) {
    if (item->objectName() == name) {
        return item;
    }
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = drawnEmailItem(child, name)) {
            return found;
        }
    }
    return nullptr;
}

// The e-mail sheet the window shows, once it is made.
QQuickItem* shownEmailSheet(QQuickWindow* window) {
    // Written by reference on each poll, so the last result outlives the wait. After 20 seconds
    // without a sheet it is still null, which is why the wait's own result can be dropped.
    QQuickItem* sheet = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            sheet = drawnEmailItem(window->contentItem(), QStringLiteral("emailSheet"));
            return sheet != nullptr;
        },
        20'000);
    return sheet;
}

// The first case keeps the draft as the model made it; the other two ask for three documents and
// overwrite their sizes.
enum class EmailCase { oneDocument, split, tooLarge };

struct EmailShot {
    Skin skin;
    AppearanceChoice appearance;
    UILanguage language;
    EmailCase which;
    const char* name;
};

// Ids of at most `count` PDF documents. Ordering by id after the date settles ties, so the same
// documents are picked on each run over the same data. Lowering the path lets ".PDF" match too.
std::vector<std::string> emailedDocuments(AppModel& model, int count) {
    return model.store()->writer().read([&](Connection& c) {
        std::vector<std::string> ids;
        c.forEachRow("SELECT id FROM document WHERE original_path IS NOT NULL "
                     "AND lower(original_path) LIKE '%.pdf' ORDER BY doc_date, id LIMIT ?",
                     {static_cast<std::int64_t>(count)},
                     [&](const Row& row) { ids.push_back(row.get<std::string>(0)); });
        return ids;
    });
}

// A draft of the case made by the model, its sizes then set as a large
// scan would make them: the sizes are what the sheet's line is about.
void makeEmailDraft(AppModel& model, EmailCase which) {
    // With the old draft gone, a call to email() that makes none is seen as none, not mistaken for
    // the previous picture's draft.
    model.emails().setEmailDraft(std::nullopt);
    const int count = which == EmailCase::oneDocument ? 1 : 3;
    std::vector<Outbox::Item> items;
    for (const auto& id : emailedDocuments(model, count)) {
        items.push_back({id, Outbox::Copy::original()});
    }
    model.emails().email(items);
    if (!model.emails().emailDraft() || which == EmailCase::oneDocument) {
        return;
    }
    EmailDraft draft = *model.emails().emailDraft();
    // The split sizes add up to 30,100,000 bytes. In the other case the first attachment alone, at
    // 31,000,000, is already more than that sum.
    const std::vector<std::int64_t> sizes =
        which == EmailCase::split ? std::vector<std::int64_t>{14'200'000, 9'800'000, 6'100'000}
                                  : std::vector<std::int64_t>{31'000'000, 22'500'000, 8'400'000};
    // Bounded by both lists: with two attachments the third size goes unused, and a fourth
    // attachment would keep its own size.
    for (std::size_t i = 0; i < draft.attachments.size() && i < sizes.size(); ++i) {
        draft.attachments[i].bytes = sizes[i];
    }
    draft.splitIntoMessages = which == EmailCase::split;
    model.emails().setEmailDraft(std::nullopt);
    model.emails().setEmailDraft(draft);
}

} // namespace

// The e-mail sheet over the main window: one document, a selection split
// into several messages, and one too large for any mail provider, in both
// skins, light and dark, in English, French and Arabic.
TEST(EmailSheet, TheEmailSheetIsDrawnInEverySkinAndLanguage) {
    ASSERT_NE(mainWindow(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindow()));
    AppModel& model = windows->sample->model;
    const int attached = windows->notifierAttached;
    // Runs on every way out, including a failed ASSERT, which returns from the test. The draft
    // goes and the defaults are chosen before the window is reopened, so the new window starts
    // from them; the notifier count is put back last, after that reopening.
    const auto restore = qScopeGuard([&model, attached] {
        model.emails().setEmailDraft(std::nullopt);
        LanguageStore::shared().choose(UILanguage::en);
        ThemeStore::shared().choose(Skin::glass);
        ThemeStore::shared().choose(AppearanceChoice::light);
        reopenedMainWindow();
        windows->notifierAttached = attached;
    });
    const std::initializer_list<EmailShot> shots = {
        {Skin::paper, AppearanceChoice::light, UILanguage::en, EmailCase::oneDocument,
         "email-sheet-paper-light"},
        {Skin::glass, AppearanceChoice::dark, UILanguage::en, EmailCase::split,
         "email-sheet-split-glass-dark"},
        {Skin::paper, AppearanceChoice::dark, UILanguage::en, EmailCase::tooLarge,
         "email-sheet-too-large-paper-dark"},
        {Skin::glass, AppearanceChoice::light, UILanguage::fr, EmailCase::split,
         "email-sheet-split-glass-light-french"},
        {Skin::paper, AppearanceChoice::light, UILanguage::ar, EmailCase::split,
         "email-sheet-split-paper-light-arabic"},
        {Skin::glass, AppearanceChoice::dark, UILanguage::ar, EmailCase::tooLarge,
         "email-sheet-too-large-glass-dark-arabic"},
    };
    QQuickWindow* window = mainWindow();
    for (const EmailShot& shot : shots) {
        ThemeStore::shared().choose(shot.skin);
        ThemeStore::shared().choose(shot.appearance);
        // The draft is dropped before the language changes, so the new window does not open with
        // the previous picture's sheet. The old window pointer is replaced here and must not be
        // used afterwards.
        if (LanguageStore::shared().choice() != shot.language) {
            model.emails().setEmailDraft(std::nullopt);
            LanguageStore::shared().choose(shot.language);
            window = reopenedMainWindow();
            ASSERT_NE(window, nullptr);
        }
        makeEmailDraft(model, shot.which);
        ASSERT_TRUE(model.emails().emailDraft()) << shot.name;
        QQuickItem* sheet = shownEmailSheet(window);
        ASSERT_NE(sheet, nullptr) << shot.name;
        auto* form = qobject_cast<EmailSheetForm*>(sheet->property("form").value<QObject*>());
        ASSERT_NE(form, nullptr) << shot.name;
        // Matching ids show that the sheet found is working on this draft and not on one from an
        // earlier picture.
        EXPECT_EQ(form->draft()->id, model.emails().emailDraft()->id) << shot.name;
        shoot(window, QString::fromLatin1(shot.name));
    }
}

} // namespace main_window_screenshots_test
} // namespace rz
