/*
 * Checks the detail page from its plain layout rules up to the presenters that feed the view. The
 * first tests call free functions with numbers and records: when the page column shows, what the
 * toggle does to the window, the footer texts and the emphasized field. The rest use a fixture
 * with a sample model: they write boxes, text or files straight into its store, then read them
 * back through the model and its presenters. Where a file is swapped, the cached originals are
 * cleared and the model reloaded before the result is read.
 */
#include "Detail/DetailPage.h"

#include "Detail/DetailFacet.h"
#include "DetailPageBooks.h"
#include "Documents/DocumentsFrame.h"
#include "Documents/OriginalFileView.h"
#include "Original/OriginalDocument.h"
#include "core/Localized.h"
#include "model/Spoken.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace rz {
namespace detail_page_test {

using namespace detail_page_books;
using sample_model::SampleModel;

// Sets the interface language for a scope, with the callback owning its copy of the locale. The
// reset at the end matters to other checks: several texts below are expected in English without a
// guard and would fail if a language stayed set.
struct InterfaceIn {
    explicit InterfaceIn(std::string locale) {
        Interface::setLocale([locale] { return locale; });
    }
    ~InterfaceIn() { Interface::setLocale(nullptr); }
};

// The page shows beside the fields from the pane of the default window on,
// the fields keeping their room in a narrow pane.
TEST(DetailPageLayout, TheColumnNeedsTheWishAndSixHundredPointsAndLeavesTheFieldsTheirRoom) {
    struct Case {
        bool showPage;
        double width;
        bool shown;
    };
    // The limit of 600 is inclusive, a wide pane does not override the wish to hide the page, and
    // a width of 0 counts as too narrow.
    for (const Case& c : {Case{true, 599, false}, Case{true, 600, true}, Case{false, 1200, false},
                          Case{true, 0, false}}) {
        EXPECT_EQ(pageColumnShown(c.showPage, c.width), c.shown) << c.width;
    }
    // The four values fit the smaller of half the pane and the pane less 380 for the fields: 600 −
    // 380 = 220 and 638 − 380 = 258. At 760 both give 380, and at 1000 half the pane, 500, is the
    // smaller.
    EXPECT_DOUBLE_EQ(pageColumnWidth(600), 220);
    EXPECT_DOUBLE_EQ(pageColumnWidth(638), 258);
    EXPECT_DOUBLE_EQ(pageColumnWidth(760), 380);
    EXPECT_DOUBLE_EQ(pageColumnWidth(1000), 500);
}

TEST(DetailPageLayout, ThePageToggleHidesGrowsTheWindowOrFallsBackToQuickLook) {
    // The screen's width of 1600 decides the edge cases. A window at x = 560 that grows to 1041
    // would end at 1601, so it moves to 559. One that is 1570 wide would need 1611, which fits
    // nowhere, so Quick Look opens instead.
    const QRect screen(0, 0, 1600, 1000);
    // Only the left edge, the width and the full-screen flag vary; top and height stay fixed,
    // which lets the expected frames show that growing leaves them alone.
    const auto window = [&](int x, int width, bool fullScreen = false) {
        return std::optional(PaneWindow{QRect(x, 40, width, 700), screen, fullScreen});
    };
    struct Case {
        const char* name;
        bool showPage;
        double paneWidth;
        std::optional<PaneWindow> window;
        bool hasOriginal;
        PageToggle expected;
    };
    // A pane of 560 is 40 short of 600, and one more point is added, so a window of 1000 grows to
    // 1041. An unmeasured pane counts as 0 wide: 700 + 600 + 1 = 1301. Rows that expect {} compare
    // with PageToggle's default values, so a change to those defaults changes what these rows
    // demand.
    for (const Case& c : std::vector<Case>{
             {"wide and shown: only hides",
              true,
              800,
              window(100, 1000),
              true,
              {.showPage = false, .frame = std::nullopt, .quickLook = false}},
             {"wide and hidden: only shows", false, 800, window(100, 1000), true, {}},
             {"grows by the shortfall and one, left edge kept",
              false,
              560,
              window(100, 1000),
              true,
              {.showPage = true, .frame = QRect(100, 40, 1041, 700), .quickLook = false}},
             {"shown but too narrow: grows instead of hiding",
              true,
              560,
              window(100, 1000),
              true,
              {.showPage = true, .frame = QRect(100, 40, 1041, 700), .quickLook = false}},
             {"right edge would leave the screen: moves left",
              false,
              560,
              window(560, 1000),
              true,
              {.showPage = true, .frame = QRect(559, 40, 1041, 700), .quickLook = false}},
             {"full screen: Quick Look",
              false,
              560,
              window(0, 1600, true),
              true,
              {.showPage = true, .frame = std::nullopt, .quickLook = true}},
             {"full screen without an original: nothing",
              false,
              560,
              window(0, 1600, true),
              false,
              {}},
             {"screen too narrow",
              false,
              560,
              window(0, 1570),
              true,
              {.showPage = true, .frame = std::nullopt, .quickLook = true}},
             {"no window",
              false,
              560,
              std::nullopt,
              true,
              {.showPage = true, .frame = std::nullopt, .quickLook = true}},
             {"not measured yet: 600 short",
              false,
              0,
              std::optional(PaneWindow{QRect(0, 0, 700, 500), screen, false}),
              true,
              {.showPage = true, .frame = QRect(0, 0, 1301, 500), .quickLook = false}},
         }) {
        EXPECT_EQ(pageToggle(c.showPage, c.paneWidth, c.window, c.hasOriginal), c.expected)
            << c.name;
    }
}

TEST(DetailPageFooter, TheFileLineAndThePageCountInThreeLanguages) {
    DocumentRecord document;
    using Caption = Format::FileCaption;
    // The caption has two parts, name and size, and either may be empty. The name is the last part
    // of the origin path. The separator belongs to the size and appears only after a name, as the
    // check without a path shows.
    EXPECT_EQ(pageFileLine(document), (Caption{"", ""}));
    document.originPath = "inbox/2026/Acme invoice 7.pdf";
    EXPECT_EQ(pageFileLine(document), (Caption{"Acme invoice 7.pdf", ""}));
    document.originalBytes = 2'400'000;
    EXPECT_EQ(pageFileLine(document), (Caption{"Acme invoice 7.pdf", "· 2.4 MB"}));
    {
        // A middle dot beside Arabic-Indic digits reads as their zero.
        InterfaceIn arabic("ar_MA@numbers=arab");
        // The size starts with an Arabic comma, a space and the Arabic-Indic digit two. The guard
        // ends with this block, so the next check reads Latin digits again.
        const Caption caption = pageFileLine(document);
        EXPECT_TRUE(caption.size.starts_with("\u060C \u0662")) << caption.size;
    }
    document.originPath.reset();
    EXPECT_EQ(pageFileLine(document), (Caption{"", "2.4 MB"}));

    struct Case {
        const char* locale;
        std::optional<std::int64_t> pages;
        const char* text;
    };
    // A document without a stored page count is shown as having one page.
    for (const Case& c : {Case{"en", std::nullopt, "page 1 / 1"}, Case{"en", 7, "page 1 / 7"},
                          Case{"fr", 7, "page 1 sur 7"}, Case{"ar", 7, "الصفحة 1 من 7"}}) {
        InterfaceIn language(c.locale);
        document.pageCount = c.pages;
        EXPECT_EQ(pageCountText(document).toStdString(), c.text) << c.locale;
    }
    // A payout's CSV has no page, so no page count either.
    document.pageCount = std::nullopt;
    // The stored file's extension decides here, since the count is unset for both files: a CSV
    // gives an empty text, while a picture still counts as one page. The capitals in JPG show that
    // case does not matter.
    document.originalPath = "originals/2026/payouts-csv.csv";
    EXPECT_EQ(pageCountText(document), QString());
    document.originalPath = "originals/2026/scan.JPG";
    EXPECT_EQ(pageCountText(document).toStdString(), "page 1 / 1");
}

TEST(DetailPageEmphasis, ThePointedAtFieldElseTheTutorialsFieldOnThisDocument) {
    const auto step = [](std::string document, std::optional<std::string> field) {
        return ReviewTutorial::Step{std::move(document), ReviewTutorial::Lesson{},
                                    std::move(field)};
    };
    // The second value is the index of the current step, here the one for document b. A step
    // counts only if the index lies within the list and the step is for the document asked about,
    // so 2 and -1 both give nothing.
    const TutorialState tutorial{{step("a", std::nullopt), step("b", "total")}, 1};
    EXPECT_EQ(coachStep(tutorial, "b"), step("b", "total"));
    EXPECT_EQ(coachStep(tutorial, "a"), std::nullopt) << "a step for another document";
    EXPECT_EQ(coachStep(TutorialState{tutorial.steps, 2}, "b"), std::nullopt);
    EXPECT_EQ(coachStep(TutorialState{tutorial.steps, -1}, "b"), std::nullopt);
    EXPECT_EQ(coachStep(std::nullopt, "b"), std::nullopt);

    // The field pointed at wins over the tutorial's. With neither, or with a step that names no
    // field, the result is an empty string.
    EXPECT_EQ(emphasizedField(QStringLiteral("vat"), coachStep(tutorial, "b")), u"vat"_qs);
    EXPECT_EQ(emphasizedField({}, coachStep(tutorial, "b")), u"total"_qs);
    EXPECT_EQ(emphasizedField({}, coachStep(tutorial, "a")), QString());
    EXPECT_EQ(emphasizedField({}, step("b", std::nullopt)), QString());
}

class DetailPageModel : public ::testing::Test {
protected:
    QString id() const { return QString::fromStdString(documentID); }

    // The sample has to be declared before documentID, because members are initialized in that
    // order and the id is read from the sample's queue. Each test gets a fresh fixture, so stored
    // rows do not carry over.
    SampleModel sample;
    std::string documentID = sample.queueIDs().at(0);
};

TEST_F(DetailPageModel, FieldBoxesAreTheCurrentValuesStoredBoxesWithPagesFromZero) {
    // Two of these eight rows survive. The others fail for one reason each: f3 has no page, f4 is
    // an object instead of an array, f5 has three numbers, f6 has a string among its four, f7 is
    // superseded by f1 and f8 is not JSON.
    storeBox(sample.model, documentID, "f1", "total", 2, "[100, 700.5, 60, 12]");
    storeBox(sample.model, documentID, "f2", "vendor", 1, "[50,780,120,14]");
    storeBox(sample.model, documentID, "f3", "doc_date", 0, "[1,2,3,4]");
    storeBox(sample.model, documentID, "f4", "net", 1, R"({"x":1,"y":2,"w":3,"h":4})");
    storeBox(sample.model, documentID, "f5", "vat", 1, "[1,2,3]");
    storeBox(sample.model, documentID, "f6", "due_date", 1, "[1,2,3,\"4\"]");
    storeBox(sample.model, documentID, "f7", "doc_number", 1, "[9,9,9,9]", "f1");
    storeBox(sample.model, documentID, "f8", "currency", 1, "not json");

    const auto boxes = sample.model.detail().fieldBoxes(id());
    ASSERT_EQ(boxes.size(), 2u) << "a box without its page is left out";
    EXPECT_EQ(boxes[0].field, "total");
    // Stored pages count from 1 and the result from 0, so page 2 comes back as 1.
    EXPECT_EQ(boxes[0].page, 1);
    EXPECT_DOUBLE_EQ(boxes[0].y, 700.5);
    EXPECT_DOUBLE_EQ(boxes[0].width, 60);
    EXPECT_EQ(boxes[1].field, "vendor");
    EXPECT_EQ(boxes[1].page, 0);

    EXPECT_TRUE(sample.model.detail().fieldBoxes(QStringLiteral("no such document")).empty());
}

TEST_F(DetailPageModel, TheDocumentWindowDrawsTheStoredBoxesFromTheTopOfTheirPage) {
    storeBox(sample.model, documentID, "f1", "total", 1, "[100, 700, 60, 12]");
    storeBox(sample.model, documentID, "f2", "vat", 9, "[1, 2, 3, 4]");
    OriginalDocument window;
    window.setModel(&sample.model);
    window.setDocumentID(id());
    ASSERT_FALSE(window.pages().isEmpty()) << "the sample's first queued document has its file";
    // Read from the file's own page, so the check below does not depend on a fixed paper size.
    const double pageHeight =
        window.pages().at(0).toMap().value(QStringLiteral("height")).toDouble();
    ASSERT_EQ(window.boxes().size(), 1) << "a box on a page the file does not have is left out";
    const QVariantMap box = window.boxes().at(0).toMap();
    EXPECT_EQ(box.value(QStringLiteral("field")).toString(), QStringLiteral("total"));
    EXPECT_EQ(box.value(QStringLiteral("page")).toLongLong(), 0);
    EXPECT_DOUBLE_EQ(box.value(QStringLiteral("x")).toDouble(), 100);
    // Stored boxes measure y upward from the bottom of the page, the window downward from the top.
    // The upper edge of the box is at 700 + 12 = 712, so on a page 842 points high it would be
    // drawn at 130.
    EXPECT_DOUBLE_EQ(box.value(QStringLiteral("y")).toDouble(), pageHeight - 712);
    EXPECT_DOUBLE_EQ(box.value(QStringLiteral("height")).toDouble(), 12);
}

TEST_F(DetailPageModel, SpokenAnchorsDescribeEachBoxOnItsPageOfTheStoredText) {
    EXPECT_TRUE(sample.model.detail().spokenAnchors(id()).empty()) << "no stored text";
    // Text pages are numbered from 0 and box pages from 1, so the box on page 2 belongs to the
    // text page with index 1. Total spans x from 50 to 100 and, after a gap of 10, 12.00 starts at
    // 110 and is 50 wide: exactly the box of f1. Its label is therefore the word to its left, and
    // y = 100 puts it in the lower part of the page.
    storeText(sample.store(), documentID,
              TextDocument{{textPage(0, {textLine({"Acme"}, 780)}),
                            textPage(1, {textLine({"Total", "12.00"}, 100)})}});
    storeBox(sample.model, documentID, "f1", "total", 2, "[110,100,50,12]");
    storeBox(sample.model, documentID, "f2", "vendor", 1, "[50,780,40,12]");
    storeBox(sample.model, documentID, "f3", "vat", 5, "[50,100,40,12]");

    const auto anchors = sample.model.detail().spokenAnchors(id());
    ASSERT_EQ(anchors.size(), 2u) << "the box on a fifth page of two is left out";
    EXPECT_EQ(anchors.at("total").page, 2);
    EXPECT_EQ(anchors.at("total").vertical, Anchors::Vertical::lower);
    EXPECT_EQ(anchors.at("total").label, std::optional<std::string>("Total"));
    EXPECT_EQ(anchors.at("vendor").page, 1);
    EXPECT_EQ(anchors.at("vendor").vertical, Anchors::Vertical::upper);

    DetailPage page;
    page.setModel(&sample.model);
    page.setDocumentID(id());
    const QVariantMap spoken = page.spokenAnchors();
    // Compared with the speaking function's own output, so this checks that the presenter passes
    // the anchor through, not how it is worded.
    EXPECT_EQ(spoken.value(QStringLiteral("total")).toString().toStdString(),
              Spoken::anchor(anchors.at("total")));
}

TEST_F(DetailPageModel, ThePresenterFlagsTheBoxesThatNeedAttention) {
    const ReviewItem& item = sample.model.review().at(0);
    // Works out from the sample which field should be flagged, rather than fixing its name. A
    // confidence below 0.9 qualifies, and a review reason that names a field replaces that choice;
    // in both loops the last match stays. The key can remain empty, and then only the calm box is
    // stored.
    std::string flaggedKey;
    for (const auto& [key, confidence] : item.confidence) {
        if (confidence < 0.9) {
            flaggedKey = key;
        }
    }
    for (const auto& reason : item.reasons) {
        if (reason.field) {
            flaggedKey = *reason.field;
        }
    }
    // The unflagged box must be for a different field, so net stands in when vendor is the flagged
    // one.
    const std::string calm = flaggedKey == "vendor" ? "net" : "vendor";
    storeBox(sample.model, documentID, "f1", calm, 1, "[50,780,40,12]");
    if (!flaggedKey.empty()) {
        storeBox(sample.model, documentID, "f2", flaggedKey, 1, "[50,700,40,12]");
    }
    DetailPage page;
    page.setModel(&sample.model);
    page.setDocumentID(id());
    const QVariantList boxes = page.boxes();
    ASSERT_EQ(boxes.size(), flaggedKey.empty() ? 1 : 2);
    for (const QVariant& box : boxes) {
        const QVariantMap map = box.toMap();
        // With an empty key no field name matches, so the one box must come back unflagged.
        EXPECT_EQ(map.value(QStringLiteral("flagged")).toBool(),
                  map.value(QStringLiteral("field")).toString().toStdString() == flaggedKey);
    }
    EXPECT_EQ(page.pageCount(), QStringLiteral("page 1 / 1"));
    EXPECT_FALSE(page.fileLine().isEmpty());
}

TEST_F(DetailPageModel, TheToggleKeepsTheChoiceForThisComputerAndOpensQuickLookWithoutAWindow) {
    DetailPage page;
    page.setModel(&sample.model);
    page.setDocumentID(id());
    // Quick Look needs an original to open, so the second toggle below would prove nothing without
    // one.
    ASSERT_TRUE(page.hasOriginal());
    EXPECT_TRUE(page.showPage()) << "shown when never chosen";

    // The pane is wide and the page shown, so this only hides it and stores that choice. The next
    // toggle builds on it: the page is now hidden, 500 is too narrow and there is no window to
    // grow, so the wish is stored as true and Quick Look opens.
    EXPECT_FALSE(page.togglePage(nullptr, 900));
    EXPECT_FALSE(frameShowsPage(sample.model));
    EXPECT_EQ(sample.model.quickLookID(), QString());

    EXPECT_TRUE(page.togglePage(nullptr, 500));
    EXPECT_TRUE(frameShowsPage(sample.model));
    EXPECT_EQ(sample.model.quickLookID(), id());
}

// A reload that reads the same file again leaves the pages as they are (no
// new drawing, the reader's place kept); other bytes under the same id give
// new page addresses.
TEST_F(DetailPageModel, ThePagesOfTheSameFileSurviveAReload) {
    OriginalFileView view;
    view.setModel(&sample.model);
    view.setDocumentID(id());
    ASSERT_FALSE(view.kind().isEmpty());
    const QVariantList pages = view.pages();
    // Connected after the view has its document, so the signals of the first load are not counted.
    QSignalSpy changed(&view, &ModelPresenter::changed);
    sample.model.reload();
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(view.pages(), pages);

    const DocumentRecord record = sample.document(documentID);
    // The old path stays at the end, so the new file keeps the extension and differs only in place
    // and bytes.
    const std::string path = "originals/replaced-" + *record.originalPath;
    const std::string other = "not the same file";
    sample.store().writeFile(std::vector<std::uint8_t>(other.begin(), other.end()), path);
    sample.sql("UPDATE document SET original_path = ? WHERE id = ?", {path, documentID});
    // Cleared so that the reload reads the replaced file instead of an original kept from before.
    sample.model.originalCache.clear();
    sample.model.reload();
    // The spy has counted since before the first reload, so the total of 1 belongs to the changed
    // file alone.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_NE(view.pages(), pages);
}

// A payout's CSV is a stored original without pages: the place says so
// rather than that there is no original.
TEST_F(DetailPageModel, AStoredFileWithoutPagesIsNotCalledMissing) {
    OriginalFileView view;
    view.setModel(&sample.model);
    const std::string path = "originals/2026/payouts.csv";
    const std::string csv = "Date,Type,Currency,Gross,Fee,Net\n2026-10-20,Payment,MAD,5,0,5\n";
    sample.store().writeFile(std::vector<std::uint8_t>(csv.begin(), csv.end()), path);
    sample.sql("UPDATE document SET original_path = ?, mime = 'text/csv' WHERE id = ?",
               {path, documentID});
    sample.model.originalCache.clear();
    sample.model.reload();
    // The document is set only after its row points to the CSV, so the view never loads the
    // sample's own file.
    view.setDocumentID(id());
    EXPECT_TRUE(view.kind().isEmpty());
    for (const auto& [language, text] : {std::pair{"en", "A CSV file: no page to show"},
                                         std::pair{"fr", "Fichier CSV\u00A0: aucune page à afficher"},
                                         std::pair{"ar", "ملف \u2068CSV\u2069: لا صفحة لعرضها"}}) {
        // The view is not touched between languages, so the placeholder has to be put together
        // anew on each call. In Arabic the Latin letters CSV are isolated with U+2068 and U+2069
        // to keep the sentence in order.
        InterfaceIn speaking(language);
        EXPECT_EQ(view.placeholder(), QString::fromUtf8(text)) << language;
    }

    // No file at all: no original.
    sample.sql("UPDATE document SET original_path = NULL WHERE id = ?", {documentID});
    sample.model.originalCache.clear();
    sample.model.reload();
    // The id is not set again: the view has to follow the reload by itself. With the guards gone
    // the text is English.
    EXPECT_EQ(view.placeholder(), QStringLiteral("No original"));
}

} // namespace detail_page_test
} // namespace rz
