/*
 * Takes the tool sheet from its texts and what is typed into it to the file that comes out. A test
 * puts a ToolSheet into the model's signing facet, the form takes it up from there, and run()
 * returns true when the sheet may close; on false the reason is in problem(). Copies are there by
 * the time run() returns, while new documents are finished later and have to be waited for. The
 * menu is a second way in: it rotates and compresses directly and opens the other tools as sheets.
 */
#include "Tools/ToolSheetForm.h"

#include "../model/ToolsSample.h"
#include "Sign/SigningFacet.h"

#include <QTest>
#include <gtest/gtest.h>

// The tool sheet and the tools menu over the sample business: the form's
// texts for each tool in the three languages, and each tool's copy or new
// documents read back by qpdf and poppler.
namespace rz {
namespace tool_sheet_form_test {

using Kind = ToolSheet::Kind;
using tools_sample::ToolsSample;

// Sets the interface language for as long as it lives, so that a test that ends early doesn't
// leave it set for later ones. It goes back to English and not to the language before, so one
// inside another would end the outer one's language early.
class ToolsLanguage {
public:
    explicit ToolsLanguage(std::string code) {
        Interface::setLocale([code] { return code; });
    }
    ~ToolsLanguage() { Interface::setLocale([] { return std::string("en"); }); }
};

TEST(ToolSheetTexts, FollowTheToolAndWhetherItMakesDocuments) {
    struct Case {
        const char* language;
        Kind kind;
        // Changes the texts for splitting. Removing pages still makes a copy with true, and
        // pictures still make documents with false.
        bool asDocuments;
        QString header;
        QString mainTitle;
        QString heading;
    };
    const std::vector<Case> cases{
        {"en", Kind::split, false, QStringLiteral("Tools · a copy; the original stays as received"),
         QStringLiteral("Save as copy"), QStringLiteral("Split into parts")},
        {"en", Kind::split, true, QStringLiteral("Tools · new documents, in review"),
         QStringLiteral("Make documents"), QStringLiteral("Split into parts")},
        {"en", Kind::removePages, true,
         QStringLiteral("Tools · a copy; the original stays as received"),
         QStringLiteral("Save as copy"), QStringLiteral("Remove pages")},
        {"en", Kind::stamp, false, QStringLiteral("Tools · a copy; the original stays as received"),
         QStringLiteral("Save as copy"), QStringLiteral("Stamp")},
        {"en", Kind::pictures, false, QStringLiteral("Tools · new documents, in review"),
         QStringLiteral("Make documents"), QStringLiteral("A PDF from the clipboard")},
        {"fr", Kind::split, true, QStringLiteral("Outils · nouveaux documents, à vérifier"),
         QStringLiteral("Créer les documents"), QStringLiteral("Découper en parties")},
        {"fr", Kind::removePages, false,
         QStringLiteral("Outils · une copie\u00A0; l’original reste tel que reçu"),
         QStringLiteral("Enregistrer une copie"), QStringLiteral("Retirer des pages")},
        {"ar", Kind::pictures, false, QStringLiteral("الأدوات · مستندات جديدة، قيد المراجعة"),
         QStringLiteral("إنشاء المستندات"), QStringLiteral("ملف PDF من الحافظة")},
        {"ar", Kind::stamp, false, QStringLiteral("الأدوات · نسخة؛ يبقى الأصل كما وصل"),
         QStringLiteral("حفظ كنسخة"), QStringLiteral("ختم")},
        {"fr", Kind::reorder, false,
         QStringLiteral("Outils · une copie\u00A0; l’original reste tel que reçu"),
         QStringLiteral("Enregistrer une copie"), QStringLiteral("Réordonner les pages")},
        {"ar", Kind::reorder, false, QStringLiteral("الأدوات · نسخة؛ يبقى الأصل كما وصل"),
         QStringLiteral("حفظ كنسخة"), QStringLiteral("إعادة ترتيب الصفحات")},
    };
    for (const Case& row : cases) {
        ToolsLanguage language(row.language);
        const std::string name = std::string(row.language) + " " +
                                 tool_sheet::heading(row.kind).toStdString();
        EXPECT_EQ(tool_sheet::header(row.kind, row.asDocuments), row.header) << name;
        EXPECT_EQ(tool_sheet::mainTitle(row.kind, row.asDocuments), row.mainTitle) << name;
        EXPECT_EQ(tool_sheet::heading(row.kind), row.heading) << name;
    }
}

TEST(ToolSheetTexts, CountPicturesAndRemovedPagesInEachLanguage) {
    struct Case {
        const char* language;
        // Zero has a text of its own, and 1 and 2 differ in more than the number: from two on the
        // text also speaks of the order of copying.
        std::int64_t pictures;
        QString explanation;
    };
    const std::vector<Case> cases{
        {"en", 0,
         QStringLiteral("There are no pictures on the clipboard. Copy photos or scans (in a file "
                        "manager or an app), then try again.")},
        {"en", 1,
         QStringLiteral("1 picture, one page. It's read like any scan and goes to review.")},
        {"en", 2,
         QStringLiteral("2 pictures, one page each, in the order they were copied. They're read "
                        "like any scan and go to review.")},
        {"fr", 3,
         QStringLiteral("3 images, une page chacune, dans l’ordre où elles ont été copiées. "
                        "Elles sont lues comme n’importe quel scan et vont à la vérification.")},
        {"ar", 2,
         QStringLiteral("2 صورتان، صفحة لكلّ صورة، بترتيب نسخها. تُقرأ كأيّ مسح ضوئي وتذهب إلى "
                        "المراجعة.")},
    };
    for (const Case& row : cases) {
        ToolsLanguage language(row.language);
        EXPECT_EQ(tool_sheet::explanation(Kind::pictures, row.pictures), row.explanation)
            << row.language << " " << row.pictures;
    }
    // English again, as the last row's ToolsLanguage has been destroyed. Singular or plural
    // follows the number of entries and not of different pages, so {2, 2} reads "pages 2, 2".
    EXPECT_EQ(tool_sheet::removalConfirmation({3}), QStringLiteral("Copy saved without page 3"));
    EXPECT_EQ(tool_sheet::removalConfirmation({2, 2}),
              QStringLiteral("Copy saved without pages 2, 2"));
    ToolsLanguage french("fr");
    EXPECT_EQ(tool_sheet::removalConfirmation({2, 4, 5}),
              QStringLiteral("Copie enregistrée sans les pages 2, 4, 5"));
}

// Ties a form to a sample model that has a store, and lets a test set the clipboard. A test calls
// ask(), fills in the form and calls run(), then looks at the toast, the problem or the copies.
class ToolSheetRun : public ::testing::Test {
protected:
    ToolSheetRun() {
        // Returns the member as it is at each call, so a test can change the clipboard between two
        // sheets.
        form.pictureSource = [this] { return clipboard; };
        form.setModel(&model);
    }
    // Shows a tool's sheet through the model. The form isn't called here; it has to pick up the
    // change by itself.
    void ask(Kind kind, const std::string& documentID) {
        ToolSheet sheet;
        sheet.kind = kind;
        sheet.documentID = QString::fromStdString(documentID);
        model.signing().setToolSheet(sheet);
    }

    // The order of these members matters: model refers into tools, and form, declared last, is
    // destroyed while the model and the clipboard it reads still exist.
    ToolsSample tools;
    AppModel& model = tools.model;
    std::vector<std::vector<std::uint8_t>> clipboard;
    ToolSheetForm form;
};

TEST_F(ToolSheetRun, AFreshStampSheetStampsPaidWithTodayAtTheTopRight) {
    const std::string id = tools.invoices(2, 9101);
    ask(Kind::stamp, id);
    EXPECT_EQ(form.stampText(), QStringLiteral("PAID"));
    EXPECT_EQ(form.position(), QStringLiteral("topRight"));
    EXPECT_TRUE(form.withDate());
    EXPECT_FALSE(form.watermark());
    ASSERT_TRUE(form.run()) << form.problem().toStdString();
    EXPECT_EQ(model.toast(), QStringLiteral("Stamped copy saved"));
    const std::vector<DerivedFileRecord> made = tools.copies(id);
    ASSERT_EQ(made.size(), 1u);
    const std::vector<std::uint8_t> copy = tools.copyBytes(made[0]);
    tools.expectSound(copy);
    EXPECT_EQ(tools.pageCount(copy), 2);
    const std::string text = tools.text(copy);
    // The reader sets the stamp's year on a line of its own: the word with
    // today's day and month is what it finds together.
    const std::string day = PDFTools::dateText(model.today());
    // Cut at the last space, so a date such as "4 Mar 2025" would leave "4 Mar".
    const std::string stamped = "PAID \u00B7 " + day.substr(0, day.rfind(' '));
    // On every page, above the invoice itself.
    const std::size_t second = text.find('\f');
    // A form feed ends each page in the text, so the two halves are searched apart and a stamp on
    // one page can't pass for both. Without a form feed substr would throw at npos.
    ASSERT_NE(second, std::string::npos);
    EXPECT_NE(text.substr(0, second).find(stamped), std::string::npos) << text;
    EXPECT_NE(text.substr(second).find(stamped), std::string::npos) << text;
}

TEST_F(ToolSheetRun, RemovingPagesTakesTheTypedPagesAndKeepsOne) {
    // Five invoices with a page each, numbered upwards from the second argument: F-9201 to F-9205.
    const std::string id = tools.invoices(5, 9201);
    struct Case {
        QString typed;
        QString outcome;
        // 0 marks a refused input, as a copy keeps at least one page. Of five pages "2, 4-5"
        // leaves 1 and 3, and "2, 2" leaves four because a page named twice is removed once.
        int pagesLeft;
    };
    const std::vector<Case> cases{
        {QStringLiteral("2, 4-5"), QStringLiteral("Copy saved without pages 2, 4, 5"), 2},
        {QStringLiteral("3"), QStringLiteral("Copy saved without page 3"), 4},
        {QStringLiteral("2, 2"), QStringLiteral("Copy saved without pages 2, 2"), 4},
        {QStringLiteral("1-5"), QStringLiteral("A document keeps at least one page."), 0},
        {QString(), QStringLiteral("“” isn't a page range. Write it like 1-3, 4, 5-8."), 0},
        {QStringLiteral("6"), QStringLiteral("“6” goes past the last page: the document has 5 pages."), 0},
    };
    for (const Case& row : cases) {
        // Each copy a second later, so that the newest comes first.
        tools.sample.clock->advance(std::chrono::seconds(1));
        ask(Kind::removePages, id);
        // Copies made by earlier rows stay with the document, so each row counts from here: one
        // more on success, none on refusal.
        const std::size_t before = tools.copies(id).size();
        form.setText(row.typed);
        const bool closed = form.run();
        if (row.pagesLeft == 0) {
            EXPECT_FALSE(closed) << row.typed.toStdString();
            EXPECT_EQ(form.problem(), row.outcome);
            EXPECT_EQ(tools.copies(id).size(), before);
            EXPECT_EQ(form.text(), row.typed) << "the inputs stay";
        } else {
            EXPECT_TRUE(closed) << form.problem().toStdString();
            EXPECT_EQ(model.toast(), row.outcome);
            const std::vector<DerivedFileRecord> made = tools.copies(id);
            ASSERT_EQ(made.size(), before + 1);
            const std::vector<std::uint8_t> copy = tools.copyBytes(made.front());
            tools.expectSound(copy);
            EXPECT_EQ(tools.pageCount(copy), row.pagesLeft) << row.typed.toStdString();
        }
        // Takes the sheet down so that the next ask() opens a new one, even for the same tool and
        // document.
        model.signing().setToolSheet({});
    }
    // The copy of "2, 4-5" keeps the first and third invoices, in order.
    const std::vector<DerivedFileRecord> made = tools.copies(id);
    // The newest copy comes first, which puts the oldest, made by the first row, at back().
    const std::string kept = tools.text(tools.copyBytes(made.back()));
    EXPECT_LT(kept.find("F-9201"), kept.find("F-9203")) << kept;
    EXPECT_EQ(kept.find("F-9202"), std::string::npos) << kept;
}

TEST_F(ToolSheetRun, ReorderingNamesEveryPageOnceInItsNewPlace) {
    const std::string id = tools.invoices(3, 9251);
    ask(Kind::reorder, id);
    EXPECT_EQ(form.kind(), QStringLiteral("reorder"));
    EXPECT_EQ(form.heading(), QStringLiteral("Reorder pages"));
    EXPECT_EQ(form.mainTitle(), QStringLiteral("Save as copy"));
    // "3, 1" leaves out page 2 and "3, 1-3" names page 3 twice. "4, 1-3" breaks this rule too, but
    // there the page past the end is what gets reported.
    const QString named = QStringLiteral("Name every page once, in its new place.");
    struct Refused {
        QString typed;
        QString problem;
    };
    for (const Refused& row : std::vector<Refused>{
             {QStringLiteral("3, 1"), named},
             {QStringLiteral("3, 1-3"), named},
             {QStringLiteral("4, 1-3"),
              QStringLiteral("“4” goes past the last page: the document has 3 pages.")},
             {QString(), QStringLiteral("“” isn't a page range. Write it like 1-3, 4, 5-8.")},
         }) {
        form.setText(row.typed);
        EXPECT_FALSE(form.run()) << row.typed.toStdString();
        EXPECT_EQ(form.problem(), row.problem) << row.typed.toStdString();
        EXPECT_TRUE(tools.copies(id).empty()) << "nothing written";
    }
    // The ranges are laid out as typed, giving pages 3, 1, 2 and so F-9253, F-9251, F-9252 in the
    // text.
    form.setText(QStringLiteral("3, 1-2"));
    ASSERT_TRUE(form.run()) << form.problem().toStdString();
    EXPECT_EQ(model.toast(), QStringLiteral("Reordered copy saved"));
    const std::vector<DerivedFileRecord> made = tools.copies(id);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].op, "reorder");
    const std::vector<std::uint8_t> copy = tools.copyBytes(made[0]);
    tools.expectSound(copy);
    const std::string text = tools.text(copy);
    EXPECT_LT(text.find("F-9253"), text.find("F-9251")) << text;
    EXPECT_LT(text.find("F-9251"), text.find("F-9252")) << text;
}

TEST_F(ToolSheetRun, SplittingMakesCopiesOrNewDocumentsAsTheBoxSays) {
    const std::string id = tools.invoices(8, 9301);
    ask(Kind::split, id);
    form.setText(QStringLiteral("1-3, 4, 5-8"));
    ASSERT_TRUE(form.run()) << form.problem().toStdString();
    EXPECT_EQ(model.toast(), QStringLiteral("Split into 3 copies"));
    // Three copies of 3, 1 and 4 pages, sorted below because the check is on the sizes and not on
    // the order in which copies() lists them.
    std::vector<int> pages;
    for (const DerivedFileRecord& copy : tools.copies(id)) {
        const std::vector<std::uint8_t> bytes = tools.copyBytes(copy);
        tools.expectSound(bytes);
        pages.push_back(tools.pageCount(bytes));
    }
    std::sort(pages.begin(), pages.end());
    EXPECT_EQ(pages, (std::vector<int>{1, 3, 4}));

    // Ticking the box turns the sheet into one that makes documents.
    ask(Kind::split, id);
    form.setAsDocuments(true);
    EXPECT_EQ(form.header(), QStringLiteral("Tools · new documents, in review"));
    EXPECT_EQ(form.mainTitle(), QStringLiteral("Make documents"));
    // One past the last of eight pages. The text is refused before any work starts, so the model
    // isn't busy afterwards.
    form.setText(QStringLiteral("1-9"));
    EXPECT_FALSE(form.run());
    EXPECT_EQ(form.problem(),
              QStringLiteral("“1-9” goes past the last page: the document has 8 pages."));
    EXPECT_TRUE(model.busy().isEmpty());
    form.setText(QStringLiteral("1-4, 5-8"));
    EXPECT_TRUE(form.run());
    EXPECT_TRUE(form.problem().isEmpty());
    // run() returned true while the documents could still be in the making; the toast about them
    // is checked once the work has ended.
    ASSERT_TRUE(tools.waitUntilIdle());
    EXPECT_EQ(model.toast(), QStringLiteral("Split into 2 new documents, in review. The original "
                                            "stays as it is."));
    form.setAsDocuments(false);
    EXPECT_EQ(form.mainTitle(), QStringLiteral("Save as copy"));
}

TEST_F(ToolSheetRun, ThePicturesFormReadsTheClipboardWhenShownAndHandsThemOn) {
    clipboard = {};
    ask(Kind::pictures, {});
    EXPECT_EQ(form.pictureCount(), 0);
    EXPECT_FALSE(form.mainEnabled());

    // The clipboard is read when a sheet is shown, so this one has to go before the new pictures
    // can count.
    model.signing().setToolSheet({});
    clipboard = {tools_fixture::pictureFile(300, 200, ".png", 72),
                 tools_fixture::pictureFile(200, 300, ".jpg", 72)};
    ask(Kind::pictures, {});
    EXPECT_EQ(form.pictureCount(), 2);
    EXPECT_TRUE(form.mainEnabled());
    EXPECT_EQ(form.fit(), QStringLiteral("image"));
    // Copied later: not seen until the sheet is shown again.
    clipboard.clear();
    // The clipboard is empty by now, and the two pictures taken in when the sheet was shown are
    // the ones used.
    EXPECT_TRUE(form.run());
    ASSERT_TRUE(tools.waitUntilIdle());
    ASSERT_FALSE(model.blocked()) << model.blocked()->message.toStdString();
    EXPECT_EQ(model.toast(), QStringLiteral("New document from 2 pictures, in review."));
    // The new document is the one selected for review, which is how its id is found.
    const std::vector<std::uint8_t> pdf =
        tools.originalBytes(model.selectedReviewID().toStdString());
    tools.expectSound(pdf);
    EXPECT_EQ(tools.pageCount(pdf), 2);
}

TEST_F(ToolSheetRun, AnotherToolStartsAfreshAndAFailureGoesWithTheTextItWasAbout) {
    const std::string id = tools.invoices(2, 9401);
    ask(Kind::removePages, id);
    form.setText(QStringLiteral("x"));
    EXPECT_FALSE(form.run());
    EXPECT_FALSE(form.problem().isEmpty());
    // Setting the same text again changes nothing, so the problem it caused still holds.
    form.setText(QStringLiteral("x"));
    EXPECT_FALSE(form.problem().isEmpty()) << "the same text";
    form.setText(QStringLiteral("1"));
    EXPECT_TRUE(form.problem().isEmpty()) << "a corrected text is no longer wrong";
    ask(Kind::stamp, id);
    EXPECT_TRUE(form.text().isEmpty());
    EXPECT_TRUE(form.problem().isEmpty());
    // Changed here to show that the next sheet doesn't inherit them, even though splitting uses
    // neither.
    form.setStampText(QStringLiteral("VOID"));
    form.setPosition(QStringLiteral("bottomLeft"));
    ask(Kind::split, id);
    EXPECT_EQ(form.stampText(), QStringLiteral("PAID"));
    EXPECT_EQ(form.position(), QStringLiteral("topRight"));

    // Without a store every copy tool says so and the sheet stays.
    AppModel bare(sample_model::servicesIn(
        tools.scratch.path(), std::make_shared<FixedClock>(StonebayOctober::now())));
    ToolSheetForm lone;
    // This form belongs to a second model over the same folder, with no store opened in it. No
    // document "D7" was made in this test either, yet the answer is about the store.
    lone.setModel(&bare);
    ToolSheet sheet;
    sheet.kind = Kind::stamp;
    sheet.documentID = QStringLiteral("D7");
    bare.signing().setToolSheet(sheet);
    EXPECT_FALSE(lone.run());
    EXPECT_EQ(lone.problem(), QStringLiteral("No store is open."));
}

TEST_F(ToolSheetRun, TheMenuRotatesAndCompressesAtOnceAndOpensTheOtherSheets) {
    const std::string id = tools.invoices(2, 9501);
    ToolsMenuActions menu;
    menu.setModel(&model);
    menu.setDocumentID(QString::fromStdString(id));
    menu.rotate();
    EXPECT_EQ(model.toast(), QStringLiteral("Rotated copy saved"));
    const std::vector<DerivedFileRecord> made = tools.copies(id);
    ASSERT_EQ(made.size(), 1u);
    // pdfinfo lists the rotation of each page from -f to -l in columns, so the spaces in the texts
    // below count.
    const std::string info =
        pdf_tools_peers::commandOutput("pdfinfo -f 1 -l 2 " + tools.file(tools.copyBytes(made[0])));
    EXPECT_NE(info.find("Page    1 rot:   90"), std::string::npos) << info;
    EXPECT_NE(info.find("Page    2 rot:   90"), std::string::npos) << info;

    // There is too little to gain on these pages, and the refusal arrives through blocked() and
    // not as a toast.
    menu.compress();
    ASSERT_TRUE(model.blocked());
    EXPECT_TRUE(model.blocked()->message.startsWith(QStringLiteral("Already compact (")));

    // The identity is a short tool name followed by the document's id. "removePages" is shortened
    // to "remove", so the two columns differ there.
    const std::pair<const char*, QString> sheets[]{
        {"removePages", QStringLiteral("remove")}, {"reorder", QStringLiteral("reorder")},
        {"split", QStringLiteral("split")},        {"stamp", QStringLiteral("stamp")},
        {"redact", QStringLiteral("redact")},      {"annotate", QStringLiteral("annotate")},
    };
    for (const auto& [kind, prefix] : sheets) {
        menu.open(QString::fromLatin1(kind));
        ASSERT_TRUE(model.signing().toolSheet()) << kind;
        EXPECT_EQ(model.signing().toolSheet()->identity(), prefix + QString::fromStdString(id));
    }
    // The loop ended on annotate and left that sheet open. The form reports its kind but shows no
    // form for it, so another entry at the end of the table would change what these two lines see.
    EXPECT_FALSE(form.showsForm());
    EXPECT_EQ(form.kind(), QStringLiteral("annotate"));

    // Removing pages and splitting need a second page.
    EXPECT_TRUE(menu.severalPages());
    menu.setDocumentID(QString::fromStdString(tools.invoices(1, 9601)));
    EXPECT_FALSE(menu.severalPages());

    AppModel bare(sample_model::servicesIn(
        tools.scratch.path(), std::make_shared<FixedClock>(StonebayOctober::now())));
    // The menu moves to a model with no store. The failure shows in that model's blocked(), where
    // the form puts the same text in problem().
    menu.setModel(&bare);
    menu.rotate();
    ASSERT_TRUE(bare.blocked());
    EXPECT_EQ(bare.blocked()->message, QStringLiteral("No store is open."));
}

} // namespace tool_sheet_form_test
} // namespace rz
