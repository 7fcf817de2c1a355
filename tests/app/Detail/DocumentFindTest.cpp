/*
 * Checks the search inside a document on two levels: the free functions that step through hits and
 * word the counter, and a DocumentFind object bound to a sample model. The fixture stores text
 * pages for the queue's first document and then gives the finder the model and the document ID. A
 * search returns a list of maps with page, x and y, and hitLine() takes that list back with an
 * index. Blank queries, absent text and unreadable text must all end in an empty list.
 */
#include "Detail/DocumentFind.h"

#include "Detail/DetailFacet.h"
#include "DetailPageBooks.h"
#include "core/Localized.h"

#include <QVariantMap>
#include <gtest/gtest.h>

namespace rz {
namespace document_find_test {

using namespace detail_page_books;
using sample_model::SampleModel;

// Holds the interface language for one scope. The lambda keeps its own copy of the string, and the
// destructor clears the static setting so that the next test doesn't inherit it. It needs a named
// variable: a temporary would reset the language at the end of its own statement.
struct InterfaceIn {
    explicit InterfaceIn(std::string locale) {
        Interface::setLocale([locale] { return locale; });
    }
    ~InterfaceIn() { Interface::setLocale(nullptr); }
};

TEST(DocumentFind, SteppingGoesRoundTheEnds) {
    struct Case {
        int index;
        int step;
        int count;
        int expected;
    };
    // From 2 of 3 a step forward gives 0, and from 0 a step back gives 2, where a plain C++
    // remainder would give -1. A count of 0 has nothing to go round, so index 4 comes back as it
    // was.
    for (const Case& c : {Case{0, 1, 3, 1}, Case{2, 1, 3, 0}, Case{0, -1, 3, 2}, Case{1, -1, 3, 0},
                          Case{0, 1, 1, 0}, Case{0, -1, 1, 0}, Case{4, 1, 0, 4}}) {
        EXPECT_EQ(findStep(c.index, c.step, c.count), c.expected)
            << c.index << " " << c.step << " of " << c.count;
    }
    // Next three times from the first of three comes back to it.
    int index = 0;
    for (int i = 0; i < 3; ++i) {
        index = findStep(index, 1, 3);
    }
    EXPECT_EQ(index, 0);
}

TEST(DocumentFind, TheCounterAndTheHitLineInThreeLanguages) {
    struct Case {
        const char* locale;
        const char* none;
        const char* second;
        const char* line;
    };
    for (const Case& c : {Case{"en", "No match", "2 of 7", "p. 1 · Total 12.00"},
                          Case{"fr", "Aucun résultat", "2 sur 7", "page 1 · Total 12.00"},
                          Case{"ar", "لا نتائج", "2 من 7", "ص 1 · Total 12.00"}}) {
        InterfaceIn language(c.locale);
        EXPECT_EQ(findCounter({}, 0, 0), QString()) << "nothing typed";
        EXPECT_EQ(findCounter(QStringLiteral("x"), 0, 0).toStdString(), c.none);
        // Hit index and page are counted from 0 but shown from 1: index 1 reads as 2 of 7, and
        // page 0 below reads as page 1.
        EXPECT_EQ(findCounter(QStringLiteral("x"), 1, 7).toStdString(), c.second);
        EXPECT_EQ(findHitLine(0, "Total 12.00").toStdString(), c.line);
    }
}

class DocumentFindModel : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<TextLine> many;
        // 260 lines with the word twice make 520 hits, more than the limit of 500. Each line sits
        // 3 lower than the one before, so y tells which line a hit came from.
        for (int i = 0; i < 260; ++i) {
            many.push_back(textLine({"tax", "tax"}, 800 - i * 3));
        }
        storeText(
            sample.store(), documentID,
            TextDocument{
                {textPage(0, {textLine({"Crème", "brûlée"}, 700), textLine({"Total", "due"}, 200)}),
                 textPage(1, {textLine({"TOTAL", "TTC"}, 300), textLine({"فاتورة", "ضريبية"}, 280),
                              textLine({"Subtotal"}, 260)}),
                 textPage(2, std::move(many))}});
        finder.setModel(&sample.model);
        finder.setProperty("documentID", QString::fromStdString(documentID));
    }

    // The order matters: documentID is read from sample, and the finder, declared last, is
    // destroyed before the model it points to.
    SampleModel sample;
    std::string documentID = sample.queueIDs().at(0);
    DocumentFind finder;
};

TEST_F(DocumentFindModel, SearchesTheStoredTextFoldingCaseAccentsAndArabic) {
    const QVariantList total = finder.search(QStringLiteral("total"));
    // The three are "Total", "TOTAL" and the end of "Subtotal", so a match inside a longer word
    // counts too.
    ASSERT_EQ(total.size(), 3);
    const QVariantMap first = total[0].toMap();
    EXPECT_EQ(first.value(QStringLiteral("page")).toInt(), 0);
    EXPECT_DOUBLE_EQ(first.value(QStringLiteral("y")).toDouble(), 200);
    EXPECT_DOUBLE_EQ(first.value(QStringLiteral("x")).toDouble(), 50);
    EXPECT_EQ(total[1].toMap().value(QStringLiteral("page")).toInt(), 1);
    EXPECT_EQ(finder.hitLine(total, 0), QStringLiteral("p. 1 · Total due"));
    // Index 3 is one past the last of three hits and gives an empty line.
    EXPECT_EQ(finder.hitLine(total, 3), QString());

    EXPECT_EQ(finder.search(QStringLiteral("creme")).size(), 1);
    EXPECT_EQ(finder.search(QStringLiteral("  brulee ")).size(), 1) << "spaces around count not";
    EXPECT_EQ(finder.search(QStringLiteral("ضريبية")).size(), 1);
}

TEST_F(DocumentFindModel, BlankTextsAndDocumentsWithoutTextFindNothingAndHitsStopAtFiveHundred) {
    EXPECT_TRUE(finder.search(QStringLiteral("   \t ")).isEmpty());
    EXPECT_TRUE(finder.search(QString()).isEmpty());

    const QVariantList capped = finder.search(QStringLiteral("tax"));
    ASSERT_EQ(capped.size(), 500);
    EXPECT_DOUBLE_EQ(capped[0].toMap().value(QStringLiteral("y")).toDouble(), 800)
        << "in the order of the page's lines";
    EXPECT_DOUBLE_EQ(capped[499].toMap().value(QStringLiteral("y")).toDouble(), 800 - 249 * 3);

    finder.setProperty("documentID", QString::fromStdString(sample.queueIDs().at(1)));
    EXPECT_TRUE(finder.search(QStringLiteral("total")).isEmpty()) << "no stored text";
    // Broken JSON at the place of the stored text must give no hits, just as an absent file does.
    sample.store().writeFile(std::vector<std::uint8_t>{'{', 'x'},
                             "derived/" + sample.queueIDs().at(1) + "/text.json");
    EXPECT_TRUE(finder.search(QStringLiteral("total")).isEmpty()) << "text that does not read";

    AppModel closed(sample_model::servicesIn(sample.folder.path() / "none", sample.clock));
    EXPECT_TRUE(
        closed.detail().find(QStringLiteral("total"), QString::fromStdString(documentID)).empty());
}

} // namespace document_find_test
} // namespace rz
