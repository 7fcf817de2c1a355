/*
 * Pins the wording and the presenter objects used when an accountant looks at the books: banner,
 * bundle sheet, profile row, note list and the list of duplicates in other businesses. The first
 * tests call the text functions on hand-built values. The later ones bind a presenter to an
 * AppModel, change the store or the model beneath it, and read the same presenter again. When a
 * test writes to a store whose model is already attached, it calls reload() before expecting the
 * presenter to show the change. Wording follows the interface locale, which is shared state, so
 * tests that compare sentences set it first.
 */
#include "Business/AccountantTexts.h"
#include "Business/BannerPresenters.h"
#include "Business/BusinessFacet.h"
#include "Business/NotesPresenters.h"
#include "app/model/AppModelFixture.h"
#include "core/Localized.h"
#include "model/Format.h"
#include "store/BundleCopy.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace rz {
namespace accountant_presenters_test {

using namespace app_testing;
using namespace std::chrono_literals;

// Sets the interface locale for one scope. The destructor passes nullptr instead of putting an
// earlier locale back, so the end of an inner guard also ends the effect of the guard around it.
class InLanguage {
public:
    explicit InLanguage(std::string code) {
        // The lambda keeps its own copy of the code, since the constructor's parameter may be gone
        // by the time the locale is asked for.
        Interface::setLocale([code] { return code; });
    }
    ~InLanguage() { Interface::setLocale(nullptr); }
};

TEST(AccountantTexts, the_sentences_read_in_each_language) {
    const BundleCopyInfo copy{"b.zip", "ab", fixedNow(), "Atelier Nord", "October 2026"};
    const Entities::AlsoIn numbered{
        "Maison Sud", "e2", "d2", std::string("2026-10-0007"), DocumentRecord::Status::approved,
        false};
    // Same duplicate, but with no ledger number and still in review. The sentence must then change
    // from "as 2026-10-0007" to "in review there".
    Entities::AlsoIn waiting = numbered;
    waiting.ledgerNo.reset();
    waiting.status = DocumentRecord::Status::needsReview;

    // The Arabic row spells out its direction marks: U+2068 and U+2069 isolate each name, U+2066
    // opens a left-to-right run for the ledger number, and U+200E stands on both sides of its
    // hyphens. Without them the parts of the number could be displayed in another order.
    const struct {
        const char* language;
        const char* banner;
        const char* numbered;
        const char* waiting;
        const char* link;
        const char* accountant;
        const char* heading;
    } cases[] = {
        {"en", "Accountant view · Atelier Nord, October 2026 · read-only copy",
         "Also in Maison Sud as 2026-10-0007. Booking it in both counts the expense twice.",
         "Also in Maison Sud, in review there. Booking it in both counts the expense twice.",
         "Show it in Maison Sud", "The accountant, Ines", "Notes · 3"},
        {"fr", "Vue comptable · Atelier Nord, October 2026 · copie en lecture seule",
         "Aussi dans Maison Sud sous 2026-10-0007. La comptabiliser dans les deux compte la "
         "dépense deux fois.",
         "Aussi dans Maison Sud, à vérifier là-bas. La comptabiliser dans les deux compte la "
         "dépense deux fois.",
         "L’afficher dans Maison Sud", "Le comptable, Ines", "Annotations · 3"},
        {"ar",
         "عرض المحاسب · \u2068"
         "Atelier Nord\u2069، \u2068October 2026\u2069 · نسخة للقراءة فقط",
         "موجود أيضًا في \u2068Maison Sud\u2069 برقم \u2066"
         "2026\u200E-\u200E10\u200E-\u200E0007\u2069. تسجيله في الاثنين يحسب المصروف مرتين.",
         "موجود أيضًا في \u2068Maison Sud\u2069، قيد المراجعة هناك. تسجيله في الاثنين يحسب المصروف "
         "مرتين.",
         "اعرضه في \u2068Maison Sud\u2069", "المحاسب، \u2068Ines\u2069", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        InLanguage language(c.language);
        // The period is passed in as ready text, so "October 2026" stays English in the French and
        // Arabic rows too. Naming the month in the interface language is tested with
        // BusinessBannerState.
        EXPECT_EQ(bundleBannerText(copy, copy.period).toStdString(), c.banner);
        EXPECT_EQ(alsoInText(numbered).toStdString(), c.numbered);
        EXPECT_EQ(alsoInText(waiting).toStdString(), c.waiting);
        EXPECT_EQ(alsoInLink(numbered).toStdString(), c.link);
        EXPECT_EQ(profileText(Profile::accountant("Ines")).toStdString(), c.accountant);
        // The Arabic row has a null heading, and comparing a std::string with a null char pointer
        // is undefined.
        if (c.heading) {
            EXPECT_EQ(notesHeading(3).toStdString(), c.heading);
        }
        // The count is there in every language's digits.
        EXPECT_NE(notesHeading(3), notesHeading(0));
    }
}

TEST(AccountantTexts, the_note_line_and_the_profile_note) {
    InLanguage language("en");
    auto note = AnnotationRecord::create("n", "d", "Ines", AnnotationRecord::Role::accountant,
                                         "Which project?", fixedNow());
    // The age is measured against the time passed in, not the clock, so the results are fixed: 30
    // seconds reads "just now" and 3 hours reads "3 h ago".
    EXPECT_EQ(noteLine(note, fixedNow() + 30s), QStringLiteral("Ines · accountant · just now"));
    note.role = AnnotationRecord::Role::owner;
    EXPECT_EQ(noteLine(note, fixedNow() + 3h), QStringLiteral("Ines · owner · 3 h ago"));
    {
        // Beside Arabic-Indic digits a middle dot reads as their zero: the
        // parts stand apart as every other line of the interface does there.
        InLanguage arabic("ar_MA@numbers=arab");
        const QString line = noteLine(note, fixedNow() + 3h);
        EXPECT_FALSE(line.contains(u'\u00B7')) << line.toStdString();
        // Name, role and age are three parts, hence two separators.
        EXPECT_EQ(line.count(QString::fromStdString(Interface::separator())), 2)
            << line.toStdString();
    }

    // First match: a copy, then a store made here, then the key's rule.
    EXPECT_EQ(profileNote(true, true),
              QStringLiteral("A bundle always opens as the accountant's read-only copy."));
    EXPECT_TRUE(profileNote(false, true).startsWith(QStringLiteral("This store was made on")));
    EXPECT_EQ(profileNote(false, false),
              QStringLiteral("Changing it needs the store's recovery key, which the owner keeps."));
    EXPECT_EQ(notePlaceholder(Profile::owner()), QStringLiteral("A note for your accountant"));
    EXPECT_EQ(notePlaceholder(Profile::accountant("Ines")),
              QStringLiteral("A note for the owner, e.g. missing VAT number"));
}

// The rows fix a lower bound on pieces split at whitespace: 23 disable the button, 24 enable it,
// and 25 still do, so that the parser can explain the mistake. Commas and hyphens don't split, so
// 24 words joined by them count as one piece. A name matters only for the accountant, and blanks
// alone are no name.
TEST(AccountantTexts, which_typed_values_enable_the_sheets_buttons) {
    QStringList twentyFour;
    for (int i = 0; i < 24; ++i)
        twentyFour << QStringLiteral("word");
    const QString words = twentyFour.join(u' ');
    const struct {
        const char* what;
        QString words;
        bool asAccountant;
        QString name;
        bool enabled;
    } cases[] = {
        {"24 words for the owner", words, false, {}, true},
        {"24 words over lines", twentyFour.join(u'\n'), false, {}, true},
        {"23 words", twentyFour.mid(1).join(u' '), false, {}, false},
        {"25 words: the parser says why", words + QStringLiteral(" more"), false, {}, true},
        {"commas only make one piece", twentyFour.join(u','), false, {}, false},
        {"hyphens only make one piece", twentyFour.join(u'-'), false, {}, false},
        {"the accountant needs a name", words, true, QStringLiteral(" \t "), false},
        {"the accountant with a name", words, true, QStringLiteral(" Ines "), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(profileChangeEnabled(c.words, c.asAccountant, c.name), c.enabled);
    }
    EXPECT_FALSE(nameTyped(QStringLiteral(" \t ")));
    EXPECT_TRUE(nameTyped(QStringLiteral(" Sam ")));
}

// A model over a store of one business with one document, on this computer.
struct OneBusiness {
    // Must stay above model, whose initializer calls fixture.services(). Members are destroyed in
    // reverse order, so the model also goes before the fixture.
    ModelFixture fixture;
    std::string document;
    AppModel model{fixture.services()};

    // The optional mark changes the store after its document is added but before the store is
    // opened for the model. What it writes is therefore there at the model's first read, with no
    // reload.
    explicit OneBusiness(std::function<void(Store&)> mark = {}) {
        const auto folder = fixture.makeStore("Store", [&](Store& store, const EntityRecord& e) {
            document = addDocument(store, e, 1, DocumentRecord::Kind::receipt,
                                   DocumentRecord::OriginKind::manual);
            // The default argument is an empty std::function, and calling one throws.
            if (mark)
                mark(store);
        });
        model.attach(Store::open(folder, fixture.keyring, store_test::computer(), fixedNow()),
                     folder);
    }
};

TEST(BusinessBannerState, shows_the_copy_the_archived_business_or_nothing) {
    InLanguage language("en");
    {
        AppModel none(ModelFixture().services());
        BusinessBannerState banner;
        banner.setModel(&none);
        EXPECT_EQ(banner.kind(), QString());
    }
    OneBusiness live;
    BusinessBannerState banner;
    banner.setModel(&live.model);
    EXPECT_EQ(banner.kind(), QString());

    // This SQL goes round the model, so the banner can't know of it until the reload below.
    live.model.store()->writer().write(
        [](Connection& db) { db.execute("UPDATE entity SET archived = 1"); });
    live.model.reload();
    EXPECT_EQ(banner.kind(), QStringLiteral("readOnly"));
    EXPECT_EQ(banner.text(),
              QStringLiteral("Atelier Nord is archived, so it's read-only. Unarchive it "
                             "in Settings › Business to change it."));
    EXPECT_TRUE(banner.canUnarchive());
    // A change of profile needs no reload. The banner stays "readOnly", because the business is
    // still archived, but an accountant isn't offered the way to unarchive it.
    live.model.setProfile(Profile::accountant("Ines"));
    EXPECT_EQ(banner.kind(), QStringLiteral("readOnly"));
    EXPECT_FALSE(banner.canUnarchive());

    // A copy whose own business is archived shows the copy's banner.
    OneBusiness copy([](Store& store) {
        const auto entity =
            store.writer().read([&](Connection& db) { return store.activeEntity(db); });
        // Gives the label "October 2026", recorded below, a period with real dates. The Arabic
        // check at the end expects the month as formatted from 2026-10-01.
        addPeriod(store, *entity, 90, "2026-10-01", "2026-10-31", PeriodRecord::Status::open);
        store.writer().write([](Connection& db) { db.execute("UPDATE entity SET archived = 1"); });
        markAsBundleCopy(store, {"b.zip", "ab", fixedNow(), "Atelier Nord", "October 2026"},
                         "Ines");
    });
    // The same banner object moves to another model and must show nothing of the one before. Both
    // conditions hold in this store, so this also fixes which one wins.
    banner.setModel(&copy.model);
    EXPECT_EQ(banner.kind(), QStringLiteral("bundle"));
    EXPECT_EQ(banner.text(),
              QStringLiteral("Accountant view · Atelier Nord, October 2026 · read-only copy"));
    EXPECT_FALSE(banner.canUnarchive());
    {
        // The copy records its period as the ledger labels it, in English;
        // the banner names it in the interface language.
        InLanguage arabic("ar_MA@numbers=arab");
        BusinessBannerState arabicBanner;
        arabicBanner.setModel(&copy.model);
        const QString text = arabicBanner.text();
        // The expected month is formatted under the same locale instead of being written out. The
        // next check makes sure the recorded English label isn't shown as well.
        EXPECT_TRUE(text.contains(QString::fromStdString(
            Format::monthYear(*LocalDate::make(2026, 10, 1)))))
            << text.toStdString();
        EXPECT_FALSE(text.contains(u"October")) << text.toStdString();
    }
}

TEST(OpenBundleChoice, starts_from_the_last_name_and_cancelling_lets_the_bundle_go) {
    OneBusiness books;
    OpenBundleChoice choice;
    choice.setModel(&books.model);
    // Only the last part of the path is shown. The test creates no file there.
    choice.setBundle(QStringLiteral("/tmp/in/Atelier_2026-10_part1of2.zip"));
    EXPECT_EQ(choice.fileName(), QStringLiteral("Atelier_2026-10_part1of2.zip"));
    // With no name remembered, the suggestion is the account's full name. Asking the same function
    // keeps the test independent of who runs it.
    EXPECT_EQ(choice.startingName(), accountFullName());
    // The remembered name takes precedence as soon as it is stored, without another call on the
    // choice.
    books.fixture.preferences->setValue("Rizozazez.accountantName", "Sam Ledger");
    EXPECT_EQ(choice.startingName(), QStringLiteral("Sam Ledger"));
    EXPECT_FALSE(choice.canOpen(QStringLiteral(" \t")));

    // The pending bundle is held by the business facet, so cancel() has to clear it there.
    books.model.business().setOpeningBundle(choice.bundle());
    choice.cancel();
    EXPECT_TRUE(books.model.business().openingBundle().isEmpty());
}

TEST(ProfileChoice, the_row_follows_the_store_and_the_sheet_starts_on_the_other_choice) {
    InLanguage language("en");
    ProfileChoice choice;
    AppModel none(ModelFixture().services());
    choice.setModel(&none);
    // No store is attached to this model, so there is no profile to show.
    EXPECT_FALSE(choice.shown());

    OneBusiness made;
    choice.setModel(&made.model);
    EXPECT_TRUE(choice.shown());
    EXPECT_EQ(choice.current(), QStringLiteral("The owner"));
    EXPECT_TRUE(choice.note().startsWith(QStringLiteral("This store was made on this computer")));
    EXPECT_FALSE(choice.changeable());
    // The sheet opens on the profile not in use: an owner's store starts on the accountant, and
    // the copy further down, already the accountant's, starts on the owner.
    EXPECT_TRUE(choice.startsAsAccountant());
    EXPECT_EQ(choice.startingName(), QString());
    // The suggested name comes from the accountant saved in the store, so it is empty until one is
    // set and the model reloaded. In a copy it is the name the bundle was opened with.
    Business::setAccountant(*made.model.store(), "Ines Comptable", "ines@example.com", fixedNow());
    made.model.reload();
    EXPECT_EQ(choice.startingName(), QStringLiteral("Ines Comptable"));

    OneBusiness copy([](Store& store) {
        markAsBundleCopy(store, {"b.zip", "ab", fixedNow(), "Atelier Nord", "October 2026"},
                         "Sam Ledger");
    });
    choice.setModel(&copy.model);
    EXPECT_EQ(choice.current(), QStringLiteral("The accountant, Sam Ledger"));
    EXPECT_EQ(choice.note(),
              QStringLiteral("A bundle always opens as the accountant's read-only copy."));
    EXPECT_FALSE(choice.changeable());
    EXPECT_FALSE(choice.startsAsAccountant());
    EXPECT_EQ(choice.startingName(), QStringLiteral("Sam Ledger"));
}

TEST(NotesList, lists_adds_and_resolves_a_documents_notes) {
    InLanguage language("en");
    OneBusiness books;
    NotesList list;
    list.setModel(&books.model);
    list.setDocumentID(QString::fromStdString(books.document));
    EXPECT_EQ(list.heading(), QStringLiteral("Notes"));
    EXPECT_TRUE(list.notes().isEmpty());
    EXPECT_EQ(list.placeholder(), QStringLiteral("A note for your accountant"));
    EXPECT_FALSE(list.canAdd(QStringLiteral(" \n ")));

    list.add(QStringLiteral("Missing VAT number"));
    // Blank text must leave no note, so the wait below is for exactly one.
    list.add(QStringLiteral("   "));
    // Adding isn't expected to show at once: qWaitFor runs the event loop until the note appears
    // or 20,000 ms pass. ASSERT stops the test on a timeout, before front() is called on an empty
    // list.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.notes().size() == 1; }, 20'000));
    EXPECT_EQ(list.heading(), QStringLiteral("Notes · 1"));
    QVariantMap note = list.notes().front().toMap();
    EXPECT_EQ(note.value(QStringLiteral("text")).toString(), QStringLiteral("Missing VAT number"));
    EXPECT_FALSE(note.value(QStringLiteral("resolved")).toBool());
    EXPECT_EQ(note.value(QStringLiteral("help")).toString(), QStringLiteral("Mark resolved"));
    // The owner's notes are signed with the name of the business.
    EXPECT_EQ(note.value(QStringLiteral("line")).toString(),
              QStringLiteral("Atelier Nord · owner · just now"));

    list.setResolved(note.value(QStringLiteral("id")).toString(), true);
    // The map in note was copied out earlier and won't change, so the condition fetches the list
    // again on each try.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return list.notes().front().toMap().value(QStringLiteral("resolved")).toBool(); },
        20'000));
    EXPECT_EQ(list.notes().front().toMap().value(QStringLiteral("help")).toString(),
              QStringLiteral("Resolved"));
    // Resolved notes still count in the heading.
    EXPECT_EQ(list.heading(), QStringLiteral("Notes · 1"));
}

TEST(AlsoInList, shows_the_document_where_it_waits_or_where_it_is_booked) {
    InLanguage language("en");
    OneBusiness books;
    Store& store = *books.model.store();
    // The documents in this test are linked by nothing but an equal original_sha256, given here to
    // the first and below to the two in Maison Sud.
    store.writer().write([&](Connection& db) {
        db.execute("UPDATE document SET original_sha256 = 'same' WHERE id = ?", {books.document});
    });
    const auto other = Business::add(
        store, {"Maison Sud", std::nullopt, "FR", Currency::eur(), false, std::nullopt, 1, "en"},
        fixedNow());
    const std::string waiting = addDocument(store, other, 2, DocumentRecord::Kind::receipt,
                                            DocumentRecord::OriginKind::manual);
    const std::string booked = addDocument(store, other, 3, DocumentRecord::Kind::receipt,
                                           DocumentRecord::OriginKind::manual);
    addPeriod(store, other, 9, "2026-10-01", "2026-10-31", PeriodRecord::Status::open);
    store.writer().write([&](Connection& db) {
        db.execute("UPDATE document SET original_sha256 = 'same' WHERE id IN (?, ?)",
                   {waiting, booked});
        // The other document keeps the status it was created with, while this one becomes booked.
        // newID(9) has to match the number given to addPeriod above, or the document would point
        // at no period of this business.
        db.execute("UPDATE document SET status = 'approved', ledger_no = '2026-10-0007', "
                   "period_id = ? WHERE id = ?",
                   {newID(9), booked});
    });
    books.model.reload();

    AlsoInList list;
    list.setModel(&books.model);
    list.setDocumentID(QString::fromStdString(books.document));
    // ASSERT, because the rows are indexed next. Their order matters too: show() takes a row's
    // position, 0 for the waiting document and 1 for the booked one.
    ASSERT_EQ(list.notes().size(), 2);
    EXPECT_EQ(list.notes()[0].toMap().value(QStringLiteral("text")).toString(),
              QStringLiteral("Also in Maison Sud, in review there. Booking it in both counts the "
                             "expense twice."));
    EXPECT_EQ(list.notes()[1].toMap().value(QStringLiteral("text")).toString(),
              QStringLiteral("Also in Maison Sud as 2026-10-0007. Booking it in both counts the "
                             "expense twice."));

    // Showing a row makes the other business active and selects its document. One still in review
    // is selected in the review list, not in the library.
    list.show(0);
    EXPECT_EQ(books.model.entity()->id, other.id);
    EXPECT_EQ(books.model.selectedReviewID().toStdString(), waiting);

    // Back in the first business: the booked one opens in the library.
    books.model.switchBusiness(QString::fromStdString(
        books.model.store()
            ->writer()
            .read([&](Connection& db) {
                return db.fetchValue<std::string>("SELECT entity_id FROM document WHERE id = ?",
                                                  {books.document});
            })
            .value()));
    // Clearing the ID first makes the next call a real change of document, not a repeat of the ID
    // already set.
    list.setDocumentID({});
    list.setDocumentID(QString::fromStdString(books.document));
    ASSERT_EQ(list.notes().size(), 2);
    list.show(1);
    EXPECT_EQ(books.model.entity()->id, other.id);
    EXPECT_EQ(books.model.selectedLibraryID().toStdString(), booked);
}

} // namespace accountant_presenters_test
} // namespace rz
