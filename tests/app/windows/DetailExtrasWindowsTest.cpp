#include "Documents/DocumentsFacet.h"
#include "ProgramWindows.h"
#include "intake/LineItems.h"
#include "model/AppModel.h"
#include "records/Record.h"
#include "records/SignatureEventRecord.h"
#include "theme/LanguageStore.h"
#include "theme/ThemeStore.h"

#include <QQuickItem>
#include <QScopeGuard>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>

namespace rz {
namespace main_window_screenshots_test {
namespace {


// The document the pictures show: the first, in review or else in the
// library, with a net and a vendor who has another booked document, so that
// the related line shows too.
std::string extrasDocument(AppModel& model) {
    std::vector<ReviewItem> items = model.review();
    items.insert(items.end(), model.documents().library().begin(),
                 model.documents().library().end());
    for (const ReviewItem& item : items) {
        if (item.document.netMinor && item.document.currency && model.related(item.document)) {
            return item.id();
        }
    }
    return {};
}

// Shows the document in the section that holds it.
void extrasSelect(AppModel& model, const std::string& id) {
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

// Eight lines that come to two cents more than the document's net, a
// signature of it at a signature level, with its page, and three checks; everything
// goes again when the test ends, so that the other pictures of the sample
// stay as they were.
void addExtras(AppModel& model, const std::string& id) {
    std::vector<ReviewItem> items = model.review();
    items.insert(items.end(), model.documents().library().begin(),
                 model.documents().library().end());
    const ReviewItem& item = *std::find_if(items.begin(), items.end(),
                                           [&](const ReviewItem& each) { return each.id() == id; });
    const std::int64_t net = *item.document.netMinor;
    const char* const descriptions[] = {
        "Monthly plan", "Extra storage 100 GB", "Backup service", "Domain renewal",
        "Support hours",  "Setup fee",            "Traffic overage", "Rounding"};
    std::vector<LineItems::Item> lines;
    std::int64_t rest = net + 2;
    for (int index = 0; index < 8; ++index) {
        LineItems::Item line;
        line.position = index + 1;
        line.description = descriptions[index];
        line.quantity = std::to_string(index % 3 + 1);
        line.vatRate = "20";
        line.totalMinor = index < 7 ? net / 10 : rest;
        line.unitMinor = line.totalMinor / (index % 3 + 1);
        rest -= line.totalMinor;
        lines.push_back(line);
    }
    auto copy = SignatureEventRecord::create("extras-signed", id,
                                             "derived/" + id + "/signed-2026-10-24-101500.pdf",
                                             true, std::chrono::sys_days{std::chrono::year{2026} /
                                                                         10 / 24});
    copy.page = 1;
    copy.level = "B-T";
    copy.docmdp = 2;
    model.store()->writer().write([&](Connection& connection) {
        LineItems::record(lines, id, std::nullopt, connection);
        Record::insert(connection, copy);
        connection.execute(
            "UPDATE document SET review_reasons_json = ? WHERE id = ?",
            {std::string(R"([{"code":"TOTALS_DONT_ADD_UP","text":"Net plus VAT doesn't equal the total printed.","field":"total"},)"
                         R"({"code":"VENDOR_UNKNOWN","text":"Couldn't tell who sent this.","field":"vendor"},)"
                         R"({"code":"DATE_UNPARSED","text":"Couldn't read the date."}])"),
             id});
    });
    model.reload();
}

// Adds the extras to `id` and gives what takes them away again and puts the
// window back (the review queue and its selection, English, the glass skin
// in light at the default size) when the test ends.
auto extrasAdded(AppModel& model, const std::string& id) {
    const auto reasonsBefore = model.store()->writer().read([&](Connection& connection) {
        return connection.fetchValue<std::string>(
            "SELECT review_reasons_json FROM document WHERE id = ?", {id});
    });
    addExtras(model, id);
    return qScopeGuard([&model, id, reasonsBefore, attached = windows->notifierAttached,
                        reviewSelection = model.selectedReviewID()] {
        model.store()->writer().write([&](Connection& connection) {
            connection.execute("DELETE FROM line_item WHERE document_id = ?", {id});
            connection.execute("DELETE FROM signature_event WHERE id = 'extras-signed'");
            connection.execute("UPDATE document SET review_reasons_json = ? WHERE id = ?",
                               {reasonsBefore, id});
        });
        model.reload();
        model.go(Section::review);
        model.setSelectedReviewID(reviewSelection);
        LanguageStore::shared().choose(UILanguage::en);
        ThemeStore::shared().choose(Skin::glass);
        ThemeStore::shared().choose(AppearanceChoice::light);
        reopenedMainWindow()->resize(1280, 820);
        windows->notifierAttached = attached;
    });
}

} // namespace

// The detail pane of a document with eight invoice lines that miss its net,
// the checks list open over it, and its signed copy beside the vendor's last
// booked document, in both skins, light and dark, in French and in Arabic.
TEST(DetailExtras, LineItemsChecksSignedCopiesAndRelatedLine) {
    ASSERT_NE(mainWindow(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindow()));
    AppModel& model = windows->sample->model;
    const std::string id = extrasDocument(model);
    ASSERT_FALSE(id.empty()) << "a document in review whose vendor has a booked one";
    const auto putBack = extrasAdded(model, id);


    struct Shot {
        Skin skin;
        AppearanceChoice appearance;
        UILanguage language;
        // The checks list open, else the fields scrolled to the signed copy.
        bool checks;
        const char* name;
    };
    const auto light = AppearanceChoice::light;
    const auto dark = AppearanceChoice::dark;
    QQuickWindow* window = mainWindow();
    for (const Shot& shot : {
             Shot{Skin::paper, light, UILanguage::en, false, "detail-extras-lines-paper-light"},
             Shot{Skin::glass, dark, UILanguage::en, false, "detail-extras-lines-glass-dark"},
             Shot{Skin::paper, dark, UILanguage::en, true, "detail-extras-checks-paper-dark"},
             Shot{Skin::glass, light, UILanguage::en, true, "detail-extras-checks-glass-light"},
             Shot{Skin::glass, light, UILanguage::fr, false, "detail-extras-lines-glass-light-french"},
             Shot{Skin::paper, light, UILanguage::fr, true, "detail-extras-checks-paper-light-french"},
             Shot{Skin::paper, light, UILanguage::ar, false, "detail-extras-lines-paper-light-arabic"},
             Shot{Skin::glass, dark, UILanguage::ar, true, "detail-extras-checks-glass-dark-arabic"},
             Shot{Skin::glass, dark, UILanguage::ar, false, "detail-extras-signed-glass-dark-arabic"},
         }) {
        ThemeStore::shared().choose(shot.skin);
        ThemeStore::shared().choose(shot.appearance);
        if (LanguageStore::shared().choice() != shot.language) {
            LanguageStore::shared().choose(shot.language);
            window = reopenedMainWindow();
            ASSERT_NE(window, nullptr);
        }
        window->resize(1500, 1100);
        extrasSelect(model, id);
        settle(window);
        QQuickItem* column = drawnItem(window->contentItem(), QStringLiteral("fieldsColumn"));
        ASSERT_NE(column, nullptr) << shot.name;
        QQuickItem* detail = column->parentItem() ? column->parentItem()->parentItem() : nullptr;
        ASSERT_NE(detail, nullptr) << shot.name;
        ASSERT_TRUE(drawnItem(column, QStringLiteral("lineItems"))->isVisible())
            << shot.name;
        ASSERT_TRUE(drawnItem(column, QStringLiteral("signedCopies"))->isVisible())
            << shot.name;
        ASSERT_TRUE(drawnItem(column, QStringLiteral("relatedLine"))->isVisible())
            << shot.name;
        // The page hidden, as the reviewer may have it, gives the table its
        // room.
        detail->setProperty("showPage", false);
        settle(window);
        const bool signedShot = QString::fromLatin1(shot.name).contains(QStringLiteral("signed"));
        if (signedShot) {
            QQuickItem* scroller = drawnItem(column, QStringLiteral("fieldsScroller"));
            ASSERT_NE(scroller, nullptr);
            const qreal end = scroller->property("contentHeight").toReal() - scroller->height();
            scroller->setProperty("contentY", std::max<qreal>(0, end));
        }
        detail->setProperty("showingChecks", shot.checks);
        shoot(window, QString::fromLatin1(shot.name));
        detail->setProperty("showingChecks", false);
    }
}

// At the window's default size, with the page shown beside them, the
// fields of a document with lines, checks and a signed copy keep their
// words whole: every button's label, every badge and the dates.
TEST(DetailExtras, TheFieldsFitBesideThePageAtTheDefaultWindow) {
    AppModel& model = windows->sample->model;
    const std::string id = extrasDocument(model);
    ASSERT_FALSE(id.empty());
    const auto putBack = extrasAdded(model, id);
    struct Shot {
        Skin skin;
        AppearanceChoice appearance;
        UILanguage language;
        // The fields scrolled to their end, the lines and the signed copy.
        bool end;
        const char* name;
    };
    const auto light = AppearanceChoice::light;
    const auto dark = AppearanceChoice::dark;
    QQuickWindow* window = mainWindow();
    for (const Shot& shot : {
             Shot{Skin::glass, light, UILanguage::en, false, "detail-fit-glass-light"},
             Shot{Skin::paper, dark, UILanguage::en, true, "detail-fit-paper-dark"},
             Shot{Skin::paper, light, UILanguage::fr, true, "detail-fit-paper-light-french"},
             Shot{Skin::glass, dark, UILanguage::ar, false, "detail-fit-glass-dark-arabic"},
             Shot{Skin::glass, light, UILanguage::ar, true, "detail-fit-glass-light-arabic"},
         }) {
        ThemeStore::shared().choose(shot.skin);
        ThemeStore::shared().choose(shot.appearance);
        if (LanguageStore::shared().choice() != shot.language) {
            LanguageStore::shared().choose(shot.language);
            window = reopenedMainWindow();
            ASSERT_NE(window, nullptr);
        }
        window->resize(1280, 820);
        extrasSelect(model, id);
        settle(window);
        QQuickItem* column = drawnItem(window->contentItem(), QStringLiteral("fieldsColumn"));
        ASSERT_NE(column, nullptr) << shot.name;
        if (shot.end) {
            QQuickItem* scroller = drawnItem(column, QStringLiteral("fieldsScroller"));
            ASSERT_NE(scroller, nullptr);
            const qreal end = scroller->property("contentHeight").toReal() - scroller->height();
            scroller->setProperty("contentY", std::max<qreal>(0, end));
        }
        expectWithinSides(column, sceneRect(column), shot.name);
        shoot(window, QString::fromLatin1(shot.name));
    }
}

} // namespace main_window_screenshots_test
} // namespace rz
