/*
 * Tests the business settings form at two levels: the plain functions that compare edits and word
 * the notes, and the BusinessSettings object over a sample store. The form holds a draft. Setters
 * change only that draft, save() tries to write it, and load() replaces it with what is stored;
 * the income basis is the exception and is written at once. The stored side is read through the
 * model, so draft and store can be compared. The active business may change beneath the form, so
 * one test runs the event loop at chosen points to let it catch up.
 */
#include "Business/BusinessPane.h"

#include "Business/BusinessFacet.h"
#include "Income/IncomeFacet.h"
#include "Settings/SettingsFacet.h"
#include "app/model/ModelOverStore.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace rz {
namespace business_pane_test {

using model_over_store::ModelOverStore;

// The baseline that tests vary. Its country and VAT registration matter: the country note depends
// on both.
Business::Details stonebay() {
    return {.name = "Stone Bay",
            .legalName = "Stone Bay SARL",
            .country = "MA",
            .vatRegistered = true,
            .vatNumber = "001",
            .fiscalYearStartMonth = 1};
}

// A missing email stands for a contact stored without an address, which the form shows as an empty
// field.
ContactRecord accountant(std::optional<std::string> email) {
    return ContactRecord::create("c1", "e1", "Ines", std::move(email),
                                 ContactRecord::Role::accountant, std::nullopt, std::nullopt);
}

TEST(BusinessPane, EditsDifferFromWhatIsStored) {
    const auto saved = stonebay();
    // Applies one change to a copy, so a row differs from the saved details in that field alone.
    const auto with = [&](auto change) {
        auto details = saved;
        change(details);
        return details;
    };
    struct Case {
        const char* what;
        Business::Details details;
        // Empty until something has been read. The form then counts as changed, even if its fields
        // match.
        std::optional<Business::Details> saved;
        const char* name;
        const char* email;
        std::optional<ContactRecord> contact;
        bool changed;
    };
    // Empty text and a missing value count as equal: "Ines" with no address typed matches a
    // contact stored without one, and two empty fields match having no accountant. Clearing the
    // name of a stored accountant is a change, though the address is the same.
    const Case cases[] = {
        {"nothing read yet", saved, std::nullopt, "", "", std::nullopt, true},
        {"as stored, no accountant", saved, saved, "", "", std::nullopt, false},
        {"a name typed for no accountant", saved, saved, "Ines", "", std::nullopt, true},
        {"the country", with([](auto& d) { d.country = "FR"; }), saved, "", "", std::nullopt,
         true},
        {"the registration", with([](auto& d) { d.vatRegistered = false; }), saved, "", "",
         std::nullopt, true},
        {"the fiscal year", with([](auto& d) { d.fiscalYearStartMonth = 7; }), saved, "", "",
         std::nullopt, true},
        {"no address stored, none typed", saved, saved, "Ines", "", accountant(std::nullopt),
         false},
        {"an address typed", saved, saved, "Ines", "i@example.org", accountant(std::nullopt),
         true},
        {"the stored address", saved, saved, "Ines", "i@example.org",
         accountant("i@example.org"), false},
        {"the accountant's name cleared", saved, saved, "", "i@example.org",
         accountant("i@example.org"), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(business_pane::changed(c.details, c.saved, QString::fromUtf8(c.name),
                                         QString::fromUtf8(c.email), c.contact),
                  c.changed)
            << c.what;
    }
}

TEST(BusinessPane, TheCountryNoteTellsWhatASaveDoesToTheRates) {
    const auto saved = stonebay();
    auto french = saved;
    french.country = "FR";
    // Built from the French details, so the country still differs and only the missing
    // registration can suppress the note.
    auto unregistered = french;
    unregistered.vatRegistered = false;
    const QString note = QStringLiteral(
        "Its VAT rates replace the current ones when you save. The base currency stays MAD.");
    EXPECT_EQ(business_pane::countryNote(french, saved, QStringLiteral("MAD")), note);
    // With nothing stored to compare with, the country counts as new and the note is shown.
    EXPECT_EQ(business_pane::countryNote(french, std::nullopt, QStringLiteral("MAD")), note);
    EXPECT_EQ(business_pane::countryNote(saved, saved, QStringLiteral("MAD")), QString());
    EXPECT_EQ(business_pane::countryNote(unregistered, saved, QStringLiteral("MAD")), QString());

    EXPECT_EQ(business_pane::numberLabel(QStringLiteral("MA")), QStringLiteral("ICE / IF number"));
    EXPECT_EQ(business_pane::numberLabel(QStringLiteral("FR")), QStringLiteral("VAT number"));
    EXPECT_TRUE(business_pane::baseCurrencyNote(QStringLiteral("MAD"))
                    .startsWith(QStringLiteral("Your books are kept in MAD; ")));
    // With no currency known, the sentence says "it" where the code would stand.
    EXPECT_TRUE(business_pane::baseCurrencyNote({}).startsWith(
        QStringLiteral("Your books are kept in it; ")));
}

// The pane over the sample business.
class BusinessPaneOverSample : public ::testing::Test {
protected:
    // Binding here means the form has already read the stored business when a test body starts.
    BusinessPaneOverSample() { form.setModel(&books.model); }

    // Declared before form, which is given a pointer to books.model, so the model is built first
    // and destroyed last.
    ModelOverStore books;
    BusinessSettings form;
};

// Edits stay in the pane until saved, a save writes them and reads them
// back, a refusal keeps them.
TEST_F(BusinessPaneOverSample, SavesWhatWasEditedAndKeepsItWhenRefused) {
    const auto stored = books.model.settingsPane().businessDetails();
    ASSERT_TRUE(stored);
    EXPECT_EQ(form.name(), QString::fromStdString(stored->name));
    EXPECT_FALSE(form.isChanged());
    EXPECT_EQ(form.baseCurrency(), QStringLiteral("MAD"));

    // The form compares values and doesn't just remember that a setter ran: adding "x" makes it
    // changed, and typing the stored name again makes it unchanged.
    form.setName(form.name() + QStringLiteral("x"));
    EXPECT_TRUE(form.isChanged());
    form.setName(QString::fromStdString(stored->name));
    EXPECT_FALSE(form.isChanged()) << "typing back what is stored";

    form.setLegalName(QStringLiteral("Stone Bay Trading SARL"));
    form.setAccountantName(QStringLiteral("Ines Accountant"));
    form.setAccountantEmail(QStringLiteral("ines@example.org"));
    EXPECT_EQ(books.model.settingsPane().businessDetails()->legalName, stored->legalName)
        << "nothing is written while typing";
    // A successful save also renews what the draft is compared with, so the form is unchanged
    // straight afterwards.
    form.save();
    EXPECT_EQ(form.problem(), QString());
    EXPECT_FALSE(form.isChanged());
    EXPECT_EQ(books.model.settingsPane().businessDetails()->legalName, "Stone Bay Trading SARL");
    ASSERT_TRUE(books.model.accountant());
    EXPECT_EQ(books.model.accountant()->email, "ines@example.org");
    EXPECT_TRUE(form.hasAccountant());
    EXPECT_TRUE(books.model.toast().startsWith(QStringLiteral("Saved: ")));

    // A refused save (a blank name) shows the store's sentence and keeps the
    // edits; undoing brings back what is stored.
    form.setName(QStringLiteral("  "));
    form.setLegalName(QStringLiteral("Other SARL"));
    // The blank name refuses the save as a whole: the legal name is valid, yet it isn't written
    // either.
    form.save();
    EXPECT_FALSE(form.problem().isEmpty());
    EXPECT_EQ(form.legalName(), QStringLiteral("Other SARL"));
    EXPECT_TRUE(form.isChanged());
    EXPECT_EQ(books.model.settingsPane().businessDetails()->legalName, "Stone Bay Trading SARL");
    // Loading drops the draft and clears the problem left by the refused save.
    form.load();
    EXPECT_EQ(form.problem(), QString());
    EXPECT_EQ(form.legalName(), QStringLiteral("Stone Bay Trading SARL"));
    EXPECT_FALSE(form.isChanged());
}

TEST_F(BusinessPaneOverSample, TheIncomeBasisIsStoredAtOnceAndLeavesTheEditsAlone) {
    form.setName(QStringLiteral("Edited"));
    // Read back through the income facet with no save() in between. The form must not reload its
    // other fields on this write, or the typed name would be lost.
    form.setIncomeBasis(QStringLiteral("paidDate"));
    EXPECT_EQ(books.model.income().incomeBasis(), LedgerSettings::IncomeBasis::paidDate);
    EXPECT_EQ(form.incomeBasis(), QStringLiteral("paidDate"));
    EXPECT_TRUE(form.incomeNote().startsWith(QStringLiteral("Cash basis: ")));
    EXPECT_EQ(form.name(), QStringLiteral("Edited"));
    // True because of the unsaved name; the basis is already stored.
    EXPECT_TRUE(form.isChanged());
    form.setIncomeBasis(QStringLiteral("issueDate"));
    EXPECT_TRUE(form.incomeNote().startsWith(QStringLiteral("Accrual: ")));
}

// Another business made active while the pane is shown, by the sheet the
// pane opens or from the sidebar: the pane then shows that business, and a
// save never writes what was read or typed for the one before onto it.
TEST_F(BusinessPaneOverSample, FollowsTheActiveBusinessAndNeverSavesOneOntoAnother) {
    // Gives the first business an accountant, so that one carried over to an added business would
    // be noticed.
    form.setAccountantName(QStringLiteral("Ines Accountant"));
    form.setAccountantEmail(QStringLiteral("ines@example.org"));
    form.save();
    ASSERT_EQ(form.problem(), QString());
    const auto stonebay = books.model.settingsPane().businessDetails();
    ASSERT_TRUE(stonebay);
    const QString stonebayID = QString::fromStdString(books.model.entity()->id);

    // Covers both moments for a save: before the event loop has run since the business was added,
    // when the form may not have caught up, and after it.
    for (const bool waitForTheReload : {false, true}) {
        SCOPED_TRACE(waitForTheReload ? "after the reload" : "at once");
        // The pass before left its added business active, so each pass returns to the first one.
        books.model.switchBusiness(stonebayID);
        QCoreApplication::processEvents();
        ASSERT_EQ(form.name(), QString::fromStdString(stonebay->name));
        // A draft left unsaved on purpose. Neither the switch nor the later save may carry it to
        // the added business.
        form.setLegalName(QStringLiteral("Typed for Stone Bay"));
        const QString name = waitForTheReload ? QStringLiteral("Atelier Sud")
                                              : QStringLiteral("Atelier Nord");
        // An empty result means the business was added; it is then the active one.
        ASSERT_EQ(books.model.business().addBusiness(
                      {name, QStringLiteral("FR"), QStringLiteral("EUR"), false, QString()}),
                  std::nullopt);
        if (waitForTheReload) {
            QCoreApplication::processEvents();
            EXPECT_EQ(form.name(), name);
            EXPECT_EQ(
                form.legalName(),
                QString::fromStdString(books.model.settingsPane().businessDetails()->legalName));
            EXPECT_EQ(form.country(), QStringLiteral("FR"));
            EXPECT_EQ(form.accountantName(), QString());
            EXPECT_EQ(form.accountantEmail(), QString());
            EXPECT_FALSE(form.isChanged());
        }
        // In the first pass this comes straight after the switch. Whatever the form held then, the
        // added business must keep its own name, country and legal name.
        form.save();
        QCoreApplication::processEvents();
        const auto added = books.model.settingsPane().businessDetails();
        ASSERT_TRUE(added);
        EXPECT_EQ(added->name, name.toStdString());
        EXPECT_NE(added->legalName, "Typed for Stone Bay");
        EXPECT_EQ(added->country, "FR");
        EXPECT_FALSE(books.model.accountant()) << "Stone Bay's accountant was saved onto it";
        EXPECT_EQ(form.name(), name);
        EXPECT_FALSE(form.isChanged());
    }
    // Back in the first business, the drafts typed in both passes are gone, while its saved legal
    // name and accountant remain.
    books.model.switchBusiness(stonebayID);
    QCoreApplication::processEvents();
    EXPECT_EQ(books.model.settingsPane().businessDetails()->legalName, stonebay->legalName);
    EXPECT_EQ(form.legalName(), QString::fromStdString(stonebay->legalName));
    EXPECT_EQ(form.accountantName(), QStringLiteral("Ines Accountant"));
}

// With no model set, the form has its own defaults: country "MA" and no currency. Saving reports
// the problem and leaves the typed name in place.
TEST(BusinessPane, WithoutAStoreASaveSaysSoAndKeepsTheEdits) {
    BusinessSettings form;
    EXPECT_TRUE(form.isChanged()) << "nothing was read";
    EXPECT_EQ(form.country(), QStringLiteral("MA"));
    EXPECT_EQ(form.baseCurrency(), QString());
    form.setName(QStringLiteral("Stone Bay"));
    form.save();
    EXPECT_EQ(form.problem(), QStringLiteral("No store is open."));
    EXPECT_EQ(form.name(), QStringLiteral("Stone Bay"));
}

} // namespace business_pane_test
} // namespace rz
