/*
 * Tests the lookups and texts that the income code builds on: failure sentences, clients by name,
 * period and payout labels, review reasons and the income category. Most tests run a table of
 * cases through one Income function, with a Books wherever the function needs a connection.
 * Lookups that may create a row go through books.write, the others through books.read. The
 * interface language is state of the whole process, so a test changes it through a scoped
 * InterfaceLanguage object.
 */
#include "core/Localized.h"
#include "income/IncomeBooks.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace rz {
namespace income_lookups_test {

using income_books::Books;
using income_books::contacts;
using income_books::day;
using income_books::matchPayout;
using income_books::now;

// Speaks `locale` until it goes.
class InterfaceLanguage {
public:
    explicit InterfaceLanguage(std::string locale) {
        // The lambda holds its own copy of the string, so it stays valid after the constructor's
        // parameter is gone.
        Interface::setLocale([locale] { return locale; });
    }
    ~InterfaceLanguage() {
        // Goes back to English, not to the locale set before. When two of these objects are
        // nested, the end of the inner one therefore leaves English and not the outer one's
        // language.
        Interface::setLocale([] { return std::string("en"); });
    }
};

// The values inside a failure are finished texts that go into the sentence as given. That is why
// the French rows still hold "the Stripe payout of 2026-10-31" and "October 2026" in English. An
// empty client or amount gets words of its own, "to a client" and "no amount", which are
// translated.
TEST(IncomeFailure, every_case_has_its_sentence) {
    using Failure = Income::Failure;
    const struct {
        Failure failure;
        std::string english;
        std::string french;
    } cases[] = {
        {Failure::numberTaken("F-7", "Nordlicht", "€1,200.00"),
         "You already have invoice F-7 (to Nordlicht, €1,200.00). Replace its PDF, or keep both?",
         "Vous avez déjà la facture F-7 (à Nordlicht, €1,200.00). Remplacer son PDF, ou garder "
         "les deux\u00a0?"},
        {Failure::numberTaken("F-7", std::nullopt, std::nullopt),
         "You already have invoice F-7 (to a client, no amount). Replace its PDF, or keep both?",
         "Vous avez déjà la facture F-7 (à un client, sans montant). Remplacer son PDF, ou garder "
         "les deux\u00a0?"},
        {Failure::numberRecorded("F-2026-014", "ACME", "$10.00"),
         "You already have invoice F-2026-014 (to ACME, $10.00). This looks like another copy of "
         "it.",
         "Vous avez déjà la facture F-2026-014 (à ACME, $10.00). Celle-ci en semble une autre "
         "copie."},
        {Failure::matched("F-7", "the Stripe payout of 2026-10-31"),
         "Invoice F-7 is paid by the Stripe payout of 2026-10-31. Unmatch it first, or record a "
         "credit note.",
         "La facture F-7 est payée par the Stripe payout of 2026-10-31. Annulez d’abord le "
         "rapprochement, ou enregistrez un avoir."},
        {Failure::paid("F-7"),
         "Invoice F-7 is paid. A paid invoice is reversed by a credit note, not voided.",
         "La facture F-7 est payée. Une facture payée se corrige par un avoir, elle ne s’invalide pas."},
        {Failure::closed("October 2026"),
         "October 2026 is closed. Reopen it to change this invoice.",
         "October 2026\u00A0: période clôturée. Rouvrez-la pour modifier cette facture."},
        {Failure::notFound(), "That invoice isn't in the library.",
         "Cette facture n’est pas dans la bibliothèque."},
        {Failure::periodNotFound(), "That period isn't in the books any more.",
         "Cette période ne figure plus dans les comptes."},
        {Failure::businessNotFound(), "That business isn't in this store any more.",
         "Cette entreprise ne figure plus dans ce coffre."},
        {Failure::alreadyMatched("F-7", "the Stripe payout of 2026-10-31"),
         "Invoice F-7 is already matched to the Stripe payout of 2026-10-31.",
         "La facture F-7 est déjà rapprochée de the Stripe payout of 2026-10-31."},
        {Failure::filesNotReplaced("F-7"),
         "The PDF of invoice F-7 could not be replaced: its files could not be written. Nothing "
         "was changed.",
         "Le PDF de la facture F-7 n’a pas pu être remplacé\u00A0: ses fichiers n’ont pas pu être "
         "écrits. Rien n’a été modifié."},
    };
    for (const auto& c : cases) {
        // Has to come before the two language objects. The same failure object then gives the
        // French text, so the sentence is built when description() is called and not when the
        // failure is made.
        EXPECT_EQ(c.failure.description(), c.english);
        const InterfaceLanguage french("fr");
        EXPECT_EQ(c.failure.description(), c.french);
        // Replaces French while both objects live. Both go at the end of the loop body, so the
        // next case starts in English again.
        const InterfaceLanguage arabic("ar");
        // The Arabic wording isn't spelled out here. A difference from the English is enough to
        // catch a case that has no translation and falls back.
        EXPECT_NE(c.failure.description(), c.english);
    }
    // Equality covers the case as well as its values: the same three values under two cases
    // differ, and so do two months under one case.
    EXPECT_NE(Failure::numberTaken("F-7", "A", "B"), Failure::numberRecorded("F-7", "A", "B"));
    EXPECT_NE(Failure::closed("May 2026"), Failure::closed("June 2026"));
}

TEST(IncomeLookups, a_client_is_found_by_name_without_regard_to_case_only) {
    Books books;
    const auto other = books.addBusiness("Other", Currency::eur(), 1);
    const auto find = [&](std::string_view name, const std::string& business) {
        // A write even when the name is known, because Income::client adds a contact when it finds
        // none.
        return books.write([&](Connection& connection) {
            return Income::client(name, business, connection, now());
        });
    };
    const auto acme = find("ACME", books.entity);
    EXPECT_EQ(acme.role, ContactRecord::Role::client);
    EXPECT_EQ(acme.entityId, books.entity);
    EXPECT_EQ(find("acme", books.entity), acme);
    // Case is ignored beyond ASCII too. Whichever of the two calls runs first creates the contact
    // and the other one finds it.
    EXPECT_EQ(find("ÉCOLE", books.entity).id, find("école", books.entity).id);
    const struct {
        const char* name;
        std::string business;
    } newOnes[] = {
        {"Acme Ltd", books.entity},
        {" acme", books.entity},
        {"ecole", books.entity},
        {"ACME", other},
    };
    // Each of these differs from the first contact by more than case: extra words, a leading
    // space, other letters or another business.
    for (const auto& c : newOnes) {
        EXPECT_NE(find(c.name, c.business).id, acme.id) << c.name;
    }
    // The six are ACME, the école contact, "Acme Ltd", " acme", "ecole" and the other business's
    // ACME. The loop compares with ACME alone, so it is this count that shows "ecole" didn't match
    // "école".
    EXPECT_EQ(contacts(books).size(), 6u);
    // Position 3 follows ACME, the école contact and "Acme Ltd". The leading space is stored as it
    // was given.
    EXPECT_EQ(contacts(books)[3].name, " acme");
}

// The given name has to contain the business's name or legal name, not the other way round:
// "Studio Nord SARL" holds "Studio Nord", but "Nord" doesn't. Case, accents and runs of spaces are
// ignored, so "  studio   NORD " and "Studió Nörd" match as well. A blank name on either side
// matches nothing, though a blank business name still leaves the legal name to be tried.
TEST(IncomeLookups, a_name_is_the_business_when_it_holds_its_name_or_legal_name) {
    const struct {
        const char* name;
        const char* businessName;
        std::optional<std::string> legalName;
        bool itself;
    } cases[] = {
        {"Studio Nord SARL", "Studio Nord", std::nullopt, true},
        {"  studio   NORD ", "Studio Nord", std::nullopt, true},
        {"Studió Nörd", "Studio Nord", std::nullopt, true},
        {"Nord", "Studio Nord", std::nullopt, false},
        {"Nordlicht GmbH", "Studio Nord", "Nordlicht GmbH", true},
        {"Acme", "Studio Nord", "Nordlicht GmbH", false},
        // A blank name of the business is not in every name.
        {"Acme", "", std::nullopt, false},
        {"Acme", "  ", "\t", false},
        {"Acme", "", "Acme", true},
        {"", "Studio Nord", std::nullopt, false},
        {"   ", "", "", false},
    };
    for (const auto& c : cases) {
        Books books;
        // Written with plain SQL on the business that Books already has, so that blank and missing
        // names can be stored as the case needs them.
        books.sql("UPDATE entity SET name = ?, legal_name = ? WHERE id = ?",
                  {c.businessName, c.legalName, books.entity});
        const bool itself = books.read([&](Connection& connection) {
            return Income::isEntity(c.name, books.entity, connection);
        });
        EXPECT_EQ(itself, c.itself) << '"' << c.name << "\" against \"" << c.businessName << '"';
    }
    Books books;
    // An unknown business gives false and not a failure.
    EXPECT_FALSE(books.read([&](Connection& connection) {
        return Income::isEntity("Atelier Nord", "no-such-business", connection);
    }));
}

TEST(IncomeLookups, a_documents_period_label_or_this_period) {
    Books books(Currency::eur(), 4);
    const auto id = books.receipt("2026-10-15", 1000);
    // Approval is what puts the document into a period, so the document is read after it. The
    // label then follows the document's day, 2026-10-15, and not the approval day in November.
    books.ledger().approve(id, DocumentRecord::ApprovedBy::user, {}, day("2026-11-02"), now());
    auto document = books.document(id);
    const auto label = [&](const DocumentRecord& row) {
        return books.read(
            [&](Connection& connection) { return Income::periodLabel(row, connection); });
    };
    EXPECT_EQ(label(document), "October 2026");
    // Changes the local copy and not the stored row. An id that finds no period ends in the same
    // words as no id at all.
    document.periodId = "gone";
    EXPECT_EQ(label(document), "This period");
    document.periodId.reset();
    EXPECT_EQ(label(document), "This period");
    // The fallback words follow the interface language.
    const InterfaceLanguage french("fr");
    EXPECT_EQ(label(document), "Cette période");
}

// Entries are dropped by their code, and the kept ones are written out again with sorted keys,
// also inside "args". An entry without a code, or with a code that isn't text such as 7, can't
// match and is kept. Input that isn't an array of objects gives "[]" as a whole: in the row that
// ends with 3, the good entry before it is lost too.
TEST(IncomeLookups, review_reasons_lose_the_codes_asked_and_keep_the_rest_as_they_were) {
    const struct {
        const char* reasons;
        std::string kept;
    } cases[] = {
        {R"([{"code":"VENDOR_NEW","text":"New vendor"},)"
         R"({"text":"Low","code":"LOW_CONFIDENCE","field":"total","args":{"b":"x/y","a":"1"}}])",
         R"([{"args":{"a":"1","b":"x/y"},"code":"LOW_CONFIDENCE","field":"total","text":"Low"}])"},
        {R"([{"text":"no code"},{"code":"VENDOR_NEW"},{"code":7,"text":"odd"}])",
         R"([{"text":"no code"},{"code":7,"text":"odd"}])"},
        {R"([{"code":"KIND_UNSURE","text":"Élan"}])", "[]"},
        {"not json", "[]"},
        {R"({"code":"LOW_CONFIDENCE"})", "[]"},
        {R"([{"code":"LOW_CONFIDENCE"}, 3])", "[]"},
        {"", "[]"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Income::withoutReasons(c.reasons, {"VENDOR_NEW", "KIND_UNSURE"}), c.kept)
            << c.reasons;
    }
    EXPECT_TRUE(Income::hasReason(R"([{"code":"PAID_IN_PARTS","text":"x"}])", "PAID_IN_PARTS"));
    // The same strictness as above: the stray 1 makes the whole list unreadable, so the code in
    // front of it isn't found.
    EXPECT_FALSE(Income::hasReason(R"([{"code":"PAID_IN_PARTS"}, 1])", "PAID_IN_PARTS"));
    // Slashes and accented letters are written as they are, without escapes.
    EXPECT_EQ(Income::json(nlohmann::json::array({"a/b", "é"})), "[\"a/b\",\"é\"]");
    // The byte 0xff is never valid UTF-8, and nlohmann's dump throws on it by default.
    // Income::json answers with an empty list instead.
    EXPECT_EQ(Income::json(nlohmann::json::array({std::string("\xff")})), "[]");
}

// Three steps in order: an income category named exactly "Sales", then the income category with
// the lowest order, then a new "Sales". In the first case Sales wins with order 5 against
// Consulting's 0. In the last, the "Sales" of kind expense doesn't count, and "sales" is taken as
// the first income category and not for its name.
TEST(IncomeLookups, the_income_category_is_sales_else_the_first_else_a_new_sales) {
    const struct {
        const char* name;
        std::vector<std::tuple<std::string, CategoryRecord::Kind, std::int64_t>> categories;
        std::string expected;
    } cases[] = {
        {"Sales wins over an earlier one",
         {{"Consulting", CategoryRecord::Kind::income, 0},
          {"Sales", CategoryRecord::Kind::income, 5}},
         "Sales"},
        {"otherwise the first by order",
         {{"Training", CategoryRecord::Kind::income, 1},
          {"Consulting", CategoryRecord::Kind::income, 0}},
         "Consulting"},
        {"the name must be exact",
         {{"sales", CategoryRecord::Kind::income, 3}, {"Sales", CategoryRecord::Kind::expense, 0}},
         "sales"},
    };
    for (const auto& c : cases) {
        Books books;
        books.write([&](Connection& connection) {
            int n = 0;
            // Rows go in as listed, so in the second case Training is stored before Consulting.
            // Consulting is still expected, because its order 0 comes before 1.
            for (const auto& [name, kind, order] : c.categories) {
                Record::insert(connection,
                               CategoryRecord{"c" + std::to_string(++n), books.entity, name,
                                              std::nullopt, kind, std::nullopt, order, false});
            }
        });
        const auto found = books.write([&](Connection& connection) {
            return Income::incomeCategory(books.entity, connection, now());
        });
        EXPECT_EQ(found.name, c.expected) << c.name;
    }

    Books books;
    // No category was added here, so the last step applies. The record is kept to compare with the
    // second call, where an equal record means that no second category was made.
    const auto made = books.write([&](Connection& connection) {
        return Income::incomeCategory(books.entity, connection, now());
    });
    EXPECT_EQ(made.name, "Sales");
    EXPECT_EQ(made.kind, CategoryRecord::Kind::income);
    EXPECT_EQ(made.sortOrder, 0);
    EXPECT_FALSE(made.archived);
    EXPECT_FALSE(made.parentId);
    // Made once: the next call finds it.
    EXPECT_EQ(books.write([&](Connection& connection) {
        return Income::incomeCategory(books.entity, connection, now());
    }),
              made);
}

TEST(IncomeLookups, a_payout_paying_an_invoice_is_named_by_provider_and_last_day) {
    Books books;
    const auto invoiceId = books.write([&](Connection& connection) {
        auto row = IssuedInvoiceRecord::create("inv", books.entity, "F-7",
                                               IssuedInvoiceRecord::Status::sent);
        Record::insert(connection, row);
        return row.id;
    });
    const auto label = [&] {
        return books.read(
            [&](Connection& connection) { return Income::payoutLabel(invoiceId, connection); });
    };
    // An invoice without a match has no label, which is different from an empty text.
    EXPECT_FALSE(label());
    // A payout without a last day still gets a label, with nothing after "of ".
    matchPayout(books, invoiceId, 100, PayoutRecord::Provider::paypal, std::nullopt);
    EXPECT_EQ(label(), "the Paypal payout of ");

    // A second set of books keeps each invoice at one payout, so neither label depends on a choice
    // between two.
    Books other;
    const auto otherInvoice = other.write([&](Connection& connection) {
        auto row = IssuedInvoiceRecord::create("inv", other.entity, "F-7",
                                               IssuedInvoiceRecord::Status::sent);
        Record::insert(connection, row);
        return row.id;
    });
    // Leaves provider and last day to the defaults of matchPayout, Stripe and 2026-10-31, which
    // are the two parts of the label expected below.
    matchPayout(other, otherInvoice, 100);
    EXPECT_EQ(other.read([&](Connection& connection) {
        return Income::payoutLabel(otherInvoice, connection);
    }),
              "the Stripe payout of 2026-10-31");
}

} // namespace income_lookups_test
} // namespace rz
