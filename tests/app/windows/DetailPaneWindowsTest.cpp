#include "Documents/DocumentsFacet.h"
#include "ProgramWindows.h"
#include "app/Detail/DetailPageBooks.h"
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

// The sample's documents the pictures show: a PDF, a scan (a JPEG) and an
// e-invoice (a PDF that carries its invoice data), each in the review queue
// or the library, whichever holds it.
struct PaneDocuments {
    std::string pdf;
    std::string scan;
    std::string eInvoice;
};

PaneDocuments paneDocuments(AppModel& model) {
    PaneDocuments found;
    std::vector<ReviewItem> items = model.review();
    items.insert(items.end(), model.documents().library().begin(),
                 model.documents().library().end());
    for (const ReviewItem& item : items) {
        const auto file = model.original(item.document);
        if (!file) {
            continue;
        }
        if (file->fileExtension == QStringLiteral("jpg")) {
            if (found.scan.empty()) {
                found.scan = item.id();
            }
        } else if (file->data.contains("factur-x.xml")) {
            if (found.eInvoice.empty()) {
                found.eInvoice = item.id();
            }
        } else if (found.pdf.empty() &&
                   item.document.status == DocumentRecord::Status::needsReview) {
            found.pdf = item.id();
        }
    }
    return found;
}

// Shows the document in the section that holds it.
void select(AppModel& model, const std::string& id) {
    const QString documentID = QString::fromStdString(id);
    const bool queued = std::any_of(model.review().begin(), model.review().end(),
                                    [&](const ReviewItem& item) { return item.id() == id; });
    if (queued) {
        model.go(Section::review);
        model.setSelectedReviewID(documentID);
    } else {
        model.documents().showLibrary(std::nullopt);
        model.setSelectedLibraryID(documentID);
    }
}


// The detail pane shown: the item that holds the page column's row.
QQuickItem* pane(QQuickWindow* window) {
    QQuickItem* column = drawnItem(window->contentItem(), QStringLiteral("pageColumn"));
    return column && column->parentItem() ? column->parentItem()->parentItem() : nullptr;
}

} // namespace

// The detail pane with its page column for a PDF whose text and field boxes
// are stored (the find bar open on it in one picture), a scan and an
// e-invoice, in both skins, light and dark, and in Arabic.
TEST(DetailPane, ThePageColumnIsDrawnForAPdfAScanAndAnEInvoice) {
    ASSERT_NE(mainWindow(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindow()));
    AppModel& model = windows->sample->model;
    const PaneDocuments documents = paneDocuments(model);
    ASSERT_FALSE(documents.pdf.empty());
    ASSERT_FALSE(documents.scan.empty());
    ASSERT_FALSE(documents.eInvoice.empty());
    detail_page_books::storeSamplePage(model, documents.pdf);

    const int attached = windows->notifierAttached;
    const QString reviewSelection = model.selectedReviewID();
    const auto restore = qScopeGuard([&] {
        model.go(Section::review);
        model.setSelectedReviewID(reviewSelection);
        LanguageStore::shared().choose(UILanguage::en);
        ThemeStore::shared().choose(Skin::glass);
        ThemeStore::shared().choose(AppearanceChoice::light);
        reopenedMainWindow()->resize(1280, 820);
        windows->notifierAttached = attached;
    });

    struct Shot {
        const std::string* document;
        Skin skin;
        AppearanceChoice appearance;
        UILanguage language;
        const char* find;
        const char* name;
    };
    const auto light = AppearanceChoice::light;
    const auto dark = AppearanceChoice::dark;
    QQuickWindow* window = mainWindow();
    for (const Shot& shot : {
             Shot{&documents.pdf, Skin::paper, light, UILanguage::en, nullptr,
                  "detail-pane-pdf-paper-light"},
             Shot{&documents.pdf, Skin::glass, dark, UILanguage::en, "Date",
                  "detail-pane-pdf-find-glass-dark"},
             Shot{&documents.scan, Skin::glass, light, UILanguage::en, nullptr,
                  "detail-pane-scan-glass-light"},
             Shot{&documents.scan, Skin::paper, dark, UILanguage::en, nullptr,
                  "detail-pane-scan-paper-dark"},
             Shot{&documents.eInvoice, Skin::paper, light, UILanguage::en, nullptr,
                  "detail-pane-einvoice-paper-light"},
             Shot{&documents.eInvoice, Skin::glass, dark, UILanguage::en, nullptr,
                  "detail-pane-einvoice-glass-dark"},
             Shot{&documents.pdf, Skin::paper, light, UILanguage::ar, "Date",
                  "detail-pane-pdf-find-paper-light-arabic"},
             Shot{&documents.scan, Skin::glass, dark, UILanguage::ar, nullptr,
                  "detail-pane-scan-glass-dark-arabic"},
         }) {
        ThemeStore::shared().choose(shot.skin);
        ThemeStore::shared().choose(shot.appearance);
        if (LanguageStore::shared().choice() != shot.language) {
            LanguageStore::shared().choose(shot.language);
            window = reopenedMainWindow();
            ASSERT_NE(window, nullptr);
        }
        // Wide enough for the page column beside the list in either skin.
        window->resize(1500, 900);
        select(model, *shot.document);
        settle(window);
        QQuickItem* detail = pane(window);
        ASSERT_NE(detail, nullptr) << shot.name;
        ASSERT_TRUE(detail->property("pageShown").toBool()) << shot.name;
        if (shot.find) {
            QMetaObject::invokeMethod(detail, "openFind");
            detail->setProperty("findText", QString::fromLatin1(shot.find));
            EXPECT_FALSE(detail->property("findHits").toList().isEmpty()) << shot.name;
        }
        shoot(window, QString::fromLatin1(shot.name));
        if (shot.find) {
            QMetaObject::invokeMethod(detail, "closeFind");
        }
    }
}

// At the window's default size, and at its smallest, the pane shows the
// page beside the fields in either skin, and the fields column keeps room
// for its values.
TEST(DetailPane, ThePageShowsBesideTheFieldsAtTheDefaultAndTheSmallestWindow) {
    AppModel& model = windows->sample->model;
    const PaneDocuments documents = paneDocuments(model);
    ASSERT_FALSE(documents.pdf.empty());
    const QString reviewSelection = model.selectedReviewID();
    const int attached = windows->notifierAttached;
    const auto restore = qScopeGuard([&] {
        model.go(Section::review);
        model.setSelectedReviewID(reviewSelection);
        LanguageStore::shared().choose(UILanguage::en);
        ThemeStore::shared().choose(Skin::glass);
        ThemeStore::shared().choose(AppearanceChoice::light);
        reopenedMainWindow()->resize(1280, 820);
        windows->notifierAttached = attached;
    });
    struct Shot {
        QSize size;
        Skin skin;
        AppearanceChoice appearance;
        UILanguage language;
        const char* name;
    };
    const auto light = AppearanceChoice::light;
    const auto dark = AppearanceChoice::dark;
    QQuickWindow* window = mainWindow();
    for (const Shot& shot : {
             Shot{{1280, 820}, Skin::glass, light, UILanguage::en, "detail-default-glass-light"},
             Shot{{1280, 820}, Skin::paper, dark, UILanguage::en, "detail-default-paper-dark"},
             Shot{{1280, 820}, Skin::paper, light, UILanguage::fr,
                  "detail-default-paper-light-french"},
             Shot{{1280, 820}, Skin::glass, dark, UILanguage::ar, "detail-default-glass-dark-arabic"},
             Shot{{1180, 700}, Skin::paper, light, UILanguage::en, "detail-smallest-paper-light"},
             Shot{{1180, 700}, Skin::glass, light, UILanguage::fr,
                  "detail-smallest-glass-light-french"},
             Shot{{1180, 700}, Skin::paper, dark, UILanguage::ar,
                  "detail-smallest-paper-dark-arabic"},
         }) {
        ThemeStore::shared().choose(shot.skin);
        ThemeStore::shared().choose(shot.appearance);
        if (LanguageStore::shared().choice() != shot.language) {
            LanguageStore::shared().choose(shot.language);
            window = reopenedMainWindow();
            ASSERT_NE(window, nullptr);
        }
        window->resize(shot.size);
        select(model, documents.pdf);
        settle(window);
        QQuickItem* detail = pane(window);
        ASSERT_NE(detail, nullptr) << shot.name;
        // The smallest window leaves the pane too narrow for the page.
        EXPECT_EQ(detail->property("pageShown").toBool(), shot.size.width() == 1280) << shot.name;
        QQuickItem* fields = drawnItem(detail, QStringLiteral("fieldsColumn"));
        ASSERT_NE(fields, nullptr) << shot.name;
        EXPECT_GE(fields->width(), 360) << shot.name << ": room for the values";
        // The title takes the lines it needs in the look just chosen, up to
        // two, and is not cut while the pane has room for them.
        QQuickItem* title = drawnItem(detail, QStringLiteral("detailTitle"));
        ASSERT_NE(title, nullptr) << shot.name;
        EXPECT_FALSE(title->property("truncated").toBool())
            << shot.name << ": " << title->property("text").toString().toStdString() << " in "
            << title->property("lineCount").toInt() << " lines";
        EXPECT_EQ(title->parentItem()->height(), title->implicitHeight())
            << shot.name << ": the title's lines stand in the room the header gives them";
        shoot(window, QString::fromLatin1(shot.name));
    }
}

// An approved document's header (its kind, origin, and "In ledger · number")
// on paper, whose capitals are wide, at the smallest window and beside the
// page at the default one: a part cut to fit shows its whole text when
// pointed at, and is named whole to a screen reader.
TEST(DetailPane, AnApprovedDocumentsHeaderCutToFitOffersItsWholeText) {
    AppModel& model = windows->sample->model;
    std::string approved;
    for (const ReviewItem& item : model.documents().library()) {
        if (item.document.status == DocumentRecord::Status::approved && item.document.ledgerNo) {
            approved = item.id();
            break;
        }
    }
    ASSERT_FALSE(approved.empty());
    const auto restore = qScopeGuard([&] {
        LanguageStore::shared().choose(UILanguage::en);
        ThemeStore::shared().choose(Skin::glass);
        ThemeStore::shared().choose(AppearanceChoice::light);
        reopenedMainWindow()->resize(1280, 820);
    });
    struct Shot {
        QSize size;
        UILanguage language;
        const char* name;
    };
    ThemeStore::shared().choose(Skin::paper);
    ThemeStore::shared().choose(AppearanceChoice::light);
    QQuickWindow* window = mainWindow();
    for (const Shot& shot : {
             Shot{{1180, 700}, UILanguage::en, "detail-approved-smallest-paper-light"},
             Shot{{1280, 820}, UILanguage::en, "detail-approved-beside-page-paper-light"},
             Shot{{1180, 700}, UILanguage::fr, "detail-approved-smallest-paper-light-french"},
             Shot{{1280, 820}, UILanguage::fr, "detail-approved-beside-page-paper-light-french"},
         }) {
        if (LanguageStore::shared().choice() != shot.language) {
            LanguageStore::shared().choose(shot.language);
            window = reopenedMainWindow();
            ASSERT_NE(window, nullptr);
        }
        window->resize(shot.size);
        select(model, approved);
        settle(window);
        QQuickItem* detail = pane(window);
        ASSERT_NE(detail, nullptr) << shot.name;
        QQuickItem* state = drawnItem(detail, QStringLiteral("stateLedger"));
        QQuickItem* meta = drawnItem(detail, QStringLiteral("metaLine"));
        ASSERT_NE(state, nullptr) << shot.name;
        ASSERT_NE(meta, nullptr) << shot.name;
        const QString stateText = state->property("label").toString();
        EXPECT_FALSE(stateText.isEmpty()) << shot.name;
        for (QQuickItem* part : {state, meta}) {
            const bool cut = part->property("truncated").toBool();
            EXPECT_EQ(part->property("tip").toString().isEmpty(), !cut) << shot.name;
        }
        if (state->property("truncated").toBool()) {
            EXPECT_EQ(state->property("tip").toString(), stateText) << shot.name;
        }
        shoot(window, QString::fromLatin1(shot.name));
    }
}

} // namespace main_window_screenshots_test
} // namespace rz
