/*
 * Checks the forms and row texts for adding, archiving and deleting a business, as plain values
 * without any window. The country list and the deletion check are called with their arguments
 * alone, while the add form and the lifecycle rows work on a model over a real test store. Rows
 * are a snapshot: a test changes the model, then asks for them again. Several texts depend on the
 * interface language, which is global state, so the tests of translations set it for a limited
 * scope.
 */
#include "Business/BusinessPresenters.h"

#include "Business/BusinessFacet.h"
#include "app/model/ModelOverStore.h"
#include "core/Localized.h"
#include "store/Business.h"
#include "store/BusinessLifecycle.h"

#include <gtest/gtest.h>

namespace rz {
namespace business_presenters_test {

using model_over_store::ModelOverStore;

QString u(const char* text) {
    return QString::fromUtf8(text);
}

// Sets the interface language for as long as the object lives. The destructor clears the setting
// instead of restoring an earlier one, so two of these must not be nested: the inner one would end
// the outer one's language too.
class InBusinessLanguage {
public:
    explicit InBusinessLanguage(const char* code) {
        // The code is copied into the lambda, so the locale function does not depend on the
        // caller's pointer staying valid.
        Interface::setLocale([language = std::string(code)] { return language; });
    }
    ~InBusinessLanguage() { Interface::setLocale(nullptr); }
};

TEST(NewBusinessSheet, OffersTheSetupCountriesNamedInTheInterfaceLanguage) {
    const char* order = "MA FR BE ES DE IT NL PT IE LU AT FI GB US CA CH AE SA TN DZ SN CI EG";
    struct Case {
        const char* language;
        const char* morocco;
        const char* france;
    };
    // The language is passed as an argument here, so the interface language need not be set. The
    // same order is expected in all three, which means the list is not sorted by the translated
    // names.
    for (const Case& c : {Case{"en", "Morocco", "France"}, Case{"fr", "Maroc", "France"},
                          Case{"ar", "المغرب", "فرنسا"}}) {
        const auto countries = newBusinessCountries(c.language);
        QStringList codes;
        for (const auto& country : countries) {
            codes << country.code;
            // A count of exactly one fails both for a currency that is missing and for one that is
            // offered twice.
            EXPECT_TRUE(std::count(newBusinessCurrencies().begin(), newBusinessCurrencies().end(),
                                   country.currency) == 1)
                << "every country's currency is offered: " << country.code.toStdString();
        }
        EXPECT_EQ(codes.join(QLatin1Char(' ')), QString::fromLatin1(order));
        // The order checked above begins with MA and FR, so the first two entries are the ones
        // whose names the case gives.
        EXPECT_EQ(countries[0].label, u(c.morocco)) << c.language;
        EXPECT_EQ(countries[1].label, u(c.france)) << c.language;
    }
}

TEST(NewBusinessSheet, TheCountrySetsTheCurrencyOnlyWhenItChanges) {
    NewBusinessForm form;
    EXPECT_EQ(form.country(), QStringLiteral("MA"));
    EXPECT_EQ(form.currency(), QStringLiteral("MAD"));
    EXPECT_TRUE(form.vat());
    EXPECT_FALSE(form.canAdd());
    EXPECT_EQ(form.numberPlaceholder(), QStringLiteral("ICE / IF number (optional)"));

    struct Step {
        const char* country; // nullptr: the currency is picked by hand
        const char* currency;
    };
    // The steps share one form, so each result depends on the one before. After the fourth step
    // the country is MA; CHF is then picked by hand, and choosing MA again is no change, so CHF
    // stays. GB is a change and brings GBP, replacing the hand-picked currency.
    for (const Step& step :
         {Step{"FR", "EUR"}, Step{"SN", "XOF"}, Step{"CI", "XOF"}, Step{"MA", "MAD"},
          Step{nullptr, "CHF"}, Step{"MA", "CHF"}, Step{"GB", "GBP"}}) {
        if (step.country)
            form.chooseCountry(QString::fromLatin1(step.country));
        else
            form.setCurrency(QString::fromLatin1(step.currency));
        EXPECT_EQ(form.currency(), QString::fromLatin1(step.currency))
            << (step.country ? step.country : "by hand");
    }
    // The last step left the country at GB, so the placeholder no longer names the Moroccan
    // numbers it showed at the start.
    EXPECT_EQ(form.numberPlaceholder(), QStringLiteral("VAT number (optional)"));

    for (const char* blank : {"", "   ", "\t "})
        EXPECT_FALSE(businessNameGiven(u(blank)));
    EXPECT_TRUE(businessNameGiven(u("  Studio Lumen ")));
}

TEST(NewBusinessSheet, ARefusalStaysInTheProblemWithEverythingAsTyped) {
    ModelOverStore books;
    NewBusinessForm form;
    form.setModel(&books.model);
    // The existing name is typed in capitals, so the refusal also needs a comparison that ignores
    // case. The message quotes the name as typed, not as stored.
    const QString taken = QString::fromStdString(books.model.entity()->name).toUpper();
    form.setName(taken);
    form.setVatNumber(QStringLiteral("123"));
    EXPECT_FALSE(form.add());
    EXPECT_EQ(form.problem(), u("You already have a business called “") + taken + u("”."));
    EXPECT_EQ(form.name(), taken);
    EXPECT_EQ(form.vatNumber(), QStringLiteral("123"));

    // The same form is tried again with only the name changed. Success clears the problem, trims
    // the name, makes the new business the active one and saves the VAT number typed before the
    // refusal.
    form.setName(QStringLiteral(" Studio Lumen "));
    EXPECT_TRUE(form.add());
    EXPECT_TRUE(form.problem().isEmpty());
    EXPECT_EQ(books.model.entity()->name, "Studio Lumen");
    EXPECT_EQ(books.model.entity()->vatNumber, std::optional<std::string>("123"));
}

TEST(DeleteBusinessSheet, TheTypedNameMustBeTheNameExactly) {
    struct Case {
        const char* typed;
        const char* name;
        bool confirmed;
    };
    // Spaces, tabs and space separators around the typed name are ignored, but a line break is
    // not, and neither case nor a doubled inner space is forgiven. The last case matters most: an
    // empty name is not confirmed by an empty field, although the two are equal.
    for (const Case& c : {
             Case{"Studio Lumen", "Studio Lumen", true},
             Case{"  Studio Lumen\t", "Studio Lumen", true},
             Case{"\u00A0Studio Lumen\u2003", "Studio Lumen", true}, // space separators
             Case{"studio lumen", "Studio Lumen", false},
             Case{"Studio Lumen\n", "Studio Lumen", false},
             Case{"Studio  Lumen", "Studio Lumen", false},
             Case{"Cafe\u0301", "Caf\u00E9", true}, // canonically equivalent
             Case{"", "", false},
         }) {
        EXPECT_EQ(deletionConfirmed(u(c.typed), u(c.name)), c.confirmed) << c.typed;
    }
}

// The sample business beside a second one, "Studio Lumen", the sample active.
struct TwoForRows {
    // Members are initialised in this order, and it counts: the sample's id is read while the
    // sample is still the active business, before the second one is added.
    ModelOverStore books;
    std::string sampleID = books.model.entity()->id;
    EntityRecord lumen = Business::add(
        books.store(),
        {"Studio Lumen", std::nullopt, "FR", Currency::eur(), false, std::nullopt, 1, "en"},
        ledger_books::now());

    TwoForRows() {
        books.store().setActiveEntity(sampleID);
        // The active business was set directly in the store, so the model has to read it again.
        books.model.reload();
    }
};

TEST(LifecycleRows, ShowOnlyToTheOwnerOfAnOrdinaryStoreWithABusiness) {
    TwoForRows two;
    AppModel& model = two.books.model;
    EXPECT_TRUE(lifecycleRows(model).shown);

    model.setProfile(Profile::accountant("Nadia"));
    EXPECT_FALSE(lifecycleRows(model).shown);
    // The owner comes back first, so that the bundle copy alone is what hides the rows in the next
    // check.
    model.setProfile(Profile::owner());
    model.setBundleCopy(BundleCopyInfo{"b.zip", "ab", ledger_books::now(), "x", "y"});
    EXPECT_FALSE(lifecycleRows(model).shown);

    AppModel empty(model_over_store::testServices());
    EXPECT_FALSE(lifecycleRows(empty).shown);
}

TEST(LifecycleRows, FollowArchivingShowingAndTheDeletionBlocker) {
    TwoForRows two;
    AppModel& model = two.books.model;
    const QString sample = QString::fromStdString(model.entity()->name);

    // Two live businesses; the sample cannot be deleted.
    auto rows = lifecycleRows(model);
    EXPECT_TRUE(rows.showsArchiveAndDelete);
    EXPECT_EQ(rows.archiveLink, u("Archive ") + sample);
    EXPECT_TRUE(rows.archiveEnabled);
    EXPECT_EQ(rows.deleteLink, u("Delete ") + sample + u("…"));
    EXPECT_FALSE(rows.deleteEnabled);
    // The expected note is taken from the store's own blocker, so the row must give the same
    // reason the store does. The dereference relies on the sample having a blocker.
    EXPECT_EQ(rows.deleteNote,
              QString::fromStdString(
                  Business::deletionBlocker(two.books.store(), two.sampleID)->description()));
    EXPECT_TRUE(rows.archived.empty());

    // Studio Lumen archived: the sample is the only live one, so it cannot
    // be archived, and Lumen is listed.
    model.business().setArchived(QString::fromStdString(two.lumen.id), true);
    // Archiving does not alter the rows fetched earlier, so they are asked for again after each
    // change.
    rows = lifecycleRows(model);
    EXPECT_FALSE(rows.archiveEnabled);
    // Stops the test here if the list is empty, since front() on an empty vector is undefined.
    ASSERT_EQ(rows.archived.size(), 1u);
    EXPECT_EQ(rows.archived.front(),
              (LifecycleRowsState::Archived{QString::fromStdString(two.lumen.id), u("Studio Lumen"),
                                            u("EUR")}));

    // Shown, Lumen is active and read-only: Unarchive, and nothing listed.
    model.switchBusiness(QString::fromStdString(two.lumen.id));
    rows = lifecycleRows(model);
    EXPECT_EQ(rows.archiveNote,
              u("Read-only and out of the switcher. Unarchive it to work in it again."));
    EXPECT_EQ(rows.archiveLink, u("Unarchive Studio Lumen"));
    EXPECT_TRUE(rows.archiveEnabled);
    EXPECT_TRUE(rows.archived.empty());
    EXPECT_TRUE(rows.deleteEnabled) << "nothing booked in Studio Lumen";
    // With no blocker left, the note explains the general rule instead of a reason for refusing.
    EXPECT_EQ(rows.deleteNote, u("Only for a business with nothing booked yet. Its sources go; "
                                 "its documents and files go to the trash for 30 days."));
}

TEST(LifecycleRows, ASingleBusinessShowsOnlyTheClosingRow) {
    ModelOverStore books;
    const auto rows = lifecycleRows(books.model);
    EXPECT_TRUE(rows.shown);
    EXPECT_FALSE(rows.showsArchiveAndDelete);
    // With one business the archive and delete part is hidden, but the rows as a whole still show
    // because the closing setting belongs to them. It must match the stored value.
    EXPECT_EQ(rows.mayClose, books.model.entity()->accountantMayClose);
}

TEST(LifecycleRows, TextsInFrenchAndArabic) {
    TwoForRows two;
    struct Case {
        const char* language;
        const char* archiveNote;
        const char* lumenLink;
    };
    for (const Case& c :
         {Case{"fr",
               "Pour une activité terminée\u00A0: hors du sélecteur, en lecture seule, ses sources en "
               "pause. Ses comptes restent, et Tout exporter l’inclut toujours.",
               "Supprimer Studio Lumen…"},
          Case{"ar",
               "لنشاط انتهى: خارج المبدِّل، للقراءة فقط، ومصادره متوقفة. تبقى دفاتره، ويظل تصدير "
               "كل شيء يشمله.",
               "حذف \u2068Studio Lumen\u2069…"}}) {
        // Lives for one pass of the loop, so French is cleared before Arabic is set.
        InBusinessLanguage language(c.language);
        two.books.model.switchBusiness(QString::fromStdString(two.lumen.id));
        const auto rows = lifecycleRows(two.books.model);
        EXPECT_EQ(rows.archiveNote, u(c.archiveNote));
        // The Arabic text wraps the name in isolate marks (U+2068 and U+2069), so that the Latin
        // name keeps its own direction within the right-to-left sentence.
        EXPECT_EQ(rows.deleteLink, u(c.lumenLink));
        // Turning one side into a std::string compares the characters; two plain char pointers
        // would compare addresses.
        EXPECT_EQ(vatNumberPlaceholder(QStringLiteral("MA")),
                  c.language == std::string("fr") ? u("Numéro ICE / IF (facultatif)")
                                                  : u("رقم ICE / IF (اختياري)"));
    }
}

} // namespace business_presenters_test
} // namespace rz
