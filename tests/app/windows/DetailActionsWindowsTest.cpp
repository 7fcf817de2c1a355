/*
 * Pictures the detail pane for a queued, an approved and a CSV document, and checks which actions
 * it offers. The first test picks its documents from the sample, gives the queued one a mail and
 * walks through a list of looks, opening the mail popover in some. The second stores a CSV
 * original, adds a record for it copied from a PDF's, and compares what the pane offers for the
 * two. Both change the shared sample, so each sets a guard that undoes its change and restores the
 * selection in the review queue.
 */
#include "Documents/DocumentsFacet.h"
#include "ProgramWindows.h"
#include "app/Detail/DetailActionsBooks.h"
#include "model/AppModel.h"
#include "records/Record.h"
#include "store/Store.h"
#include "theme/LanguageStore.h"
#include "theme/ThemeStore.h"

#include <QQuickItem>
#include <QScopeGuard>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>
#include <span>

namespace rz {
namespace main_window_screenshots_test {
namespace {

// The detail pane shown: the item that holds the fields column's row.
QQuickItem* actionsPane(QQuickWindow* window) {
    // Climbs two levels, from the column to its row and from the row to the pane, so it depends on
    // that nesting in the QML. Null when the column is not drawn or either parent is missing.
    QQuickItem* column = drawnItem(window->contentItem(), QStringLiteral("fieldsColumn"));
    return column && column->parentItem() ? column->parentItem()->parentItem() : nullptr;
}

} // namespace

// The actions bar under a document in review and under an approved one, and
// the source e-mail popover open over a document that came in the mail, in
// both skins, light and dark, in English, French and Arabic.
TEST(DetailActions, TheBarAndTheSourceEmailPopoverAreDrawn) {
    ASSERT_NE(mainWindow(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindow()));
    AppModel& model = windows->sample->model;

    // The first queued document with a stored PDF. An empty id means there is none, and the
    // assertions below then stop the test before the sample is changed.
    std::string queued;
    for (const ReviewItem& item : model.review()) {
        if (item.document.originalPath &&
            item.document.mime == std::optional<std::string>("application/pdf")) {
            queued = item.id();
            break;
        }
    }
    std::string approved;
    for (const ReviewItem& item : model.documents().library()) {
        // Checks the status because the library is not taken to hold approved documents alone.
        if (item.document.status == DocumentRecord::Status::approved) {
            approved = item.id();
            break;
        }
    }
    ASSERT_FALSE(queued.empty());
    ASSERT_FALSE(approved.empty());
    detail_actions_books::giveMail(model, queued);

    const int attached = windows->notifierAttached;
    const QString reviewSelection = model.selectedReviewID();
    const auto restore = qScopeGuard([&] {
        // The next pictures show the sample as it was: no mailbox of ours.
        detail_actions_books::takeMailBack(model, queued);
        model.go(Section::review);
        model.setSelectedReviewID(reviewSelection);
        LanguageStore::shared().choose(UILanguage::en);
        ThemeStore::shared().choose(Skin::glass);
        ThemeStore::shared().choose(AppearanceChoice::light);
        // The pictures below widen the window to 1500 by 900, so the next tests get their size
        // back here. The count is restored after this, as reopening can change it.
        reopenedMainWindow()->resize(1280, 820);
        windows->notifierAttached = attached;
    });

    // inReview picks both the section and the document. The shots with email set are all in
    // review, because only the queued document was given a mail.
    struct Shot {
        bool inReview;
        bool email;
        Skin skin;
        AppearanceChoice appearance;
        UILanguage language;
        const char* name;
    };
    const auto light = AppearanceChoice::light;
    const auto dark = AppearanceChoice::dark;
    QQuickWindow* window = mainWindow();
    for (const Shot& shot : {
             Shot{true, false, Skin::paper, light, UILanguage::en,
                  "detail-actions-review-paper-light"},
             Shot{false, false, Skin::glass, dark, UILanguage::en,
                  "detail-actions-approved-glass-dark"},
             Shot{true, true, Skin::paper, light, UILanguage::en,
                  "detail-actions-email-paper-light"},
             Shot{true, true, Skin::glass, dark, UILanguage::en, "detail-actions-email-glass-dark"},
             Shot{true, true, Skin::glass, light, UILanguage::fr,
                  "detail-actions-email-glass-light-french"},
             Shot{true, true, Skin::paper, dark, UILanguage::ar,
                  "detail-actions-email-paper-dark-arabic"},
         }) {
        ThemeStore::shared().choose(shot.skin);
        ThemeStore::shared().choose(shot.appearance);
        // A new skin or appearance is shown in the standing window; only a new language makes it
        // again. Starting from English, the first four shots share one window, and the French and
        // Arabic ones each get their own.
        if (LanguageStore::shared().choice() != shot.language) {
            LanguageStore::shared().choose(shot.language);
            window = reopenedMainWindow();
            ASSERT_NE(window, nullptr);
        }
        // Set on each turn, since a window made again does not keep the size given to the last
        // one.
        window->resize(1500, 900);
        if (shot.inReview) {
            model.go(Section::review);
            model.setSelectedReviewID(QString::fromStdString(queued));
        } else {
            model.documents().showLibrary(std::nullopt);
            model.setSelectedLibraryID(QString::fromStdString(approved));
        }
        settle(window);
        // Looked up again on each turn, because the window and the section may both have changed.
        QQuickItem* detail = actionsPane(window);
        ASSERT_NE(detail, nullptr) << shot.name;
        QQuickItem* bar = drawnItem(detail, QStringLiteral("actionsBar"));
        ASSERT_NE(bar, nullptr) << shot.name;
        EXPECT_TRUE(bar->isVisible()) << shot.name;
        if (shot.email) {
            // Shows that the mail given above has reached the bar before the popover is opened.
            ASSERT_TRUE(drawnItem(bar, QStringLiteral("showEmail"))->isVisible()) << shot.name;
            detail->setProperty("showingEmail", true);
            settle(window);
        }
        shoot(window, QString::fromLatin1(shot.name));
        if (shot.email) {
            // The next shot may use this same window, as the two English e-mail shots do, so the
            // popover must not stay open.
            detail->setProperty("showingEmail", false);
        }
    }
}

// A payout statement that came as a CSV file: the detail says there is no
// page to show, counts no page under it and offers neither the page tools
// nor signing, which the PDF beside it in the queue offers. In both skins
// and three languages.
TEST(DetailActions, ACsvStatementOffersNoToolsOrSigning) {
    ASSERT_NE(mainWindow(), nullptr);
    AppModel& model = windows->sample->model;
    // Holds a copy of the record, so it stays good when the model reloads its queue below.
    std::optional<DocumentRecord> pdf;
    for (const ReviewItem& item : model.review()) {
        if (item.document.originalPath &&
            item.document.mime == std::optional<std::string>("application/pdf")) {
            pdf = item.document;
            break;
        }
    }
    ASSERT_TRUE(pdf);
    const std::string csv = "Type,Date,Amount,Fee,Net,Reference\n"
                            "charge,2026-10-12,1800.00,55.20,1744.80,ch_3Q8Atlas\n";
    // The span only views the string's bytes, so csv has to live until this call returns.
    const StoredOriginal stored = model.store()->saveOriginal(
        std::span(reinterpret_cast<const std::uint8_t*>(csv.data()), csv.size()), "csv", 2026,
        "payouts-csv");
    // Fields not set below keep the PDF's values. The id must be new for the insert, and path,
    // hash and size come from the stored original so that the record agrees with its file.
    DocumentRecord statement = *pdf;
    statement.id = "payouts-csv";
    statement.kind = DocumentRecord::Kind::payout;
    statement.originalPath = stored.path;
    statement.originalSha256 = stored.sha256;
    statement.originalBytes = stored.bytes;
    statement.mime = "text/csv";
    statement.originPath = "stripe-payouts-2026-10.csv";
    statement.pageCount = std::nullopt;
    // One minute later, so the two documents never tie on the time they were received.
    statement.receivedAt = pdf->receivedAt + std::chrono::minutes(1);
    model.store()->writer().write([&](Connection& c) { Record::insert(c, statement); });
    // The row went straight into the store, so the model has to read it again before it can be
    // selected.
    model.reload();
    const QString reviewSelection = model.selectedReviewID();
    // The row goes first, then the reload drops it from the queue, and only then is the old
    // selection put back.
    const auto putBack = qScopeGuard([&] {
        model.store()->writer().write(
            [](Connection& c) { c.execute("DELETE FROM document WHERE id = 'payouts-csv'"); });
        model.reload();
        model.setSelectedReviewID(reviewSelection);
    });
    // A missing pane, a missing item and a hidden one all count as not offered.
    const auto offered = [](QQuickWindow* window, const char* name) {
        QQuickItem* detail = actionsPane(window);
        QQuickItem* item = detail ? drawnItem(detail, QString::fromLatin1(name)) : nullptr;
        return item != nullptr && item->isVisible();
    };
    shootEach(
        {
            {Skin::paper, AppearanceChoice::dark, UILanguage::en, "detail-csv-paper-dark"},
            {Skin::glass, AppearanceChoice::light, UILanguage::fr, "detail-csv-glass-light-french"},
            {Skin::paper, AppearanceChoice::light, UILanguage::ar, "detail-csv-paper-light-arabic"},
        },
        [&](QQuickWindow* window) {
            model.go(Section::review);
            model.setSelectedReviewID(QString::fromStdString(pdf->id));
            settle(window);
            // The PDF is checked first to show that both names do find something; otherwise a
            // renamed item would let the CSV's checks pass.
            EXPECT_TRUE(offered(window, "toolsMenu"));
            EXPECT_TRUE(offered(window, "signLink"));
            model.setSelectedReviewID(QStringLiteral("payouts-csv"));
            settle(window);
            // Without a pane both checks below would pass for the wrong reason.
            ASSERT_NE(actionsPane(window), nullptr);
            EXPECT_FALSE(offered(window, "toolsMenu"));
            EXPECT_FALSE(offered(window, "signLink"));
            // No page, so no "page 1 / 1" under it.
            QQuickItem* count = drawnItem(window->contentItem(), QStringLiteral("pageCount"));
            ASSERT_NE(count, nullptr);
            // The item itself must exist, with no text in it; Qt compares a null and an empty
            // string as equal, so either will do.
            EXPECT_EQ(count->property("text").toString(), QString());
        },
        [] {});
}

} // namespace main_window_screenshots_test
} // namespace rz
