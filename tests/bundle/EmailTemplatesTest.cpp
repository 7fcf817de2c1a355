/*
 * Checks the life of an e-mail template: how its text is filled, how its names are found, which
 * template is chosen for a message, and how templates are seeded, edited and deleted in a store.
 * Rendering, token search and choice are static functions that work on plain values, so their
 * tests need no store. The later tests share a fixture with a set of books; asking it for the list
 * of templates is also what seeds the shipped ones. Tests that change the interface language or a
 * contact's choice check what is left behind as well.
 */
#include "bundle/EmailTemplates.h"

#include "bundle/ShippedEmail.h"
#include "core/LocaleFunction.h"
#include "core/Localized.h"
#include "ledger/LedgerBooks.h"
#include "records/ContactRecord.h"
#include "records/Record.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace rz {
namespace email_templates_test {

using ledger_books::Books;
using ledger_books::now;
using Key = EmailTemplateRecord::Key;
using Map = std::map<std::string, std::string>;

struct RenderCase {
    const char* what;
    std::string text;
    // Holds the shared values first and then one map per document; a name found among the shared
    // values wins over the same name in a document.
    EmailTemplates::Values values;
    // Chooses how several documents are shown: joined with commas within one line, as for a
    // subject, or by repeating the body line once per document.
    bool singleLine;
    std::string expected;
};

// The text is read once, and inserted values are not read again. With "{vendor}entity.name}" and a
// vendor of "{", the result is the literal "{entity.name}". An absent value also takes the words
// before it, back to the comma that opens the clause: ", total {total_base}." shrinks to ".". When
// words follow the placeholder in its clause, as in "Dear team, {contact.name} will call", they
// all stay, and so do both spaces.
TEST(EmailTemplates, render_fills_each_placeholder_once_where_it_stands) {
    // Three documents of different completeness. In a subject the blank one adds nothing: the
    // numbers become "A-1, B-7" and the amounts "€10.00, €2.50", with no empty place between them.
    const Map acme{{"vendor", "Acme"}, {"amount", "€10.00"}, {"doc_number", "A-1"}};
    const Map blank{{"vendor", "Blank"}, {"amount", ""}};
    const Map bolt{{"vendor", "Bolt"}, {"amount", "€2.50"}, {"doc_number", "B-7"}};
    const std::vector<RenderCase> cases{
        {"plain fill",
         "Hello {contact.first_name}, from {entity.name}",
         {{{"contact.first_name", "Ada"}, {"entity.name", "Atelier"}}, {}},
         false,
         "Hello Ada, from Atelier"},
        {"a missing value leaves no gap before a comma",
         "Hello {contact.first_name},",
         {},
         false,
         "Hello,"},
        {"a missing value at the end leaves no trailing space",
         "Best, {entity.name}",
         {},
         false,
         "Best,"},
        {"the Arabic comma is tidied too", "مرحباً {contact.first_name}،", {}, false, "مرحباً،"},
        {"unknown, capitalised and spaced names stay verbatim",
         "{foo} {Entity.name} { entity.name } {entity.name}",
         {{{"entity.name", "Atelier"}}, {}},
         false,
         "{foo} {Entity.name} { entity.name } Atelier"},
        {"doubled braces yield no placeholder",
         "{{entity.name}}",
         {{{"entity.name", "Atelier"}}, {}},
         false,
         "{{entity.name}}"},
        {"an unclosed brace stays", "Total {amount", {{}, {acme}}, false, "Total {amount"},

        // Values are never read as template text.
        {"a value that names another placeholder stays as typed",
         "{entity.name} / {vendor}",
         {{{"entity.name", "{vendor} & {contact.name}"}, {"contact.name", "Ada"}}, {acme}},
         false,
         "{vendor} & {contact.name} / Acme"},
        {"a value that names itself does not loop",
         "{entity.name}",
         {{{"entity.name", "{entity.name}{entity.name}"}}, {}},
         false,
         "{entity.name}{entity.name}"},
        {"a value that opens a brace the template closes",
         "{vendor}entity.name}",
         {{{"entity.name", "Atelier"}}, {{{"vendor", "{"}}}},
         false,
         "{entity.name}"},
        {"a subject value with placeholders in a single-line list",
         "Re: {vendor}",
         {{}, {{{"vendor", "{documents}"}}, {{"vendor", "{sha256_list}"}}}},
         true,
         "Re: {documents}, {sha256_list}"},
        {"per-document values with placeholders in a body list",
         "- {vendor}",
         {{{"documents", "secret"}}, {{{"vendor", "{documents}"}}, acme}},
         false,
         "- {documents}\n- Acme"},

        // Lists of documents.
        {"a body line with a per-document name repeats per document, shared values in each",
         "{entity.name}: {vendor} {amount}\nBye",
         {{{"entity.name", "Atelier"}}, {acme, bolt}},
         false,
         "Atelier: Acme €10.00\nAtelier: Bolt €2.50\nBye"},
        {"a shared value wins over a document's",
         "{vendor}",
         {{{"vendor", "Shared"}}, {acme, bolt}},
         false,
         "Shared\nShared"},
        {"a subject joins the non-empty values",
         "Invoices {doc_number} ({amount})",
         {{}, {acme, blank, bolt}},
         true,
         "Invoices A-1, B-7 (€10.00, €2.50)"},
        {"a subject whose values are all empty loses the placeholder",
         "Due {due_date}",
         {{}, {acme, bolt}},
         true,
         "Due"},
        {"one document fills subject and body alike",
         "{vendor} {amount}",
         {{}, {acme}},
         true,
         "Acme €10.00"},
        {"no document leaves per-document names empty",
         "Invoice {doc_number}, {vendor}",
         {},
         false,
         "Invoice,"},
        {"an absent value takes its clause, up to the comma that opens it",
         "Here: {doc_count} documents ({void_count} void), total {total_base}.",
         {{{"doc_count", "3"}, {"void_count", "0"}}, {}},
         false,
         "Here: 3 documents (0 void)."},
        {"an empty value in French and Arabic takes its clause too",
         "{doc_count} documents (dont {void_count} annul\u00E9s), pour un total de "
         "{total_base}.\n(\u0645\u0646\u0647\u0627 {void_count} \u0645\u0644\u063A\u0627\u0629)"
         "\u060C \u0628\u0645\u062C\u0645\u0648\u0639 {total_base}.",
         {{{"doc_count", "3"}, {"void_count", "0"}, {"total_base", ""}}, {}},
         false,
         "3 documents (dont 0 annul\u00E9s).\n(\u0645\u0646\u0647\u0627 0 "
         "\u0645\u0644\u063A\u0627\u0629)."},
        {"a placeholder inside a clause leaves the clause",
         "Dear team, {contact.name} will call",
         {},
         false,
         "Dear team,  will call"},

        // Lines.
        {"a trailing line feed stays", "Hi\n", {}, false, "Hi\n"},
        {"a carriage return before a line feed stays",
         "Hi {contact.name}\r\nBye",
         {},
         false,
         "Hi \r\nBye"},
        {"an empty text is one empty line", "", {{}, {acme, bolt}}, false, ""},
    };
    for (const auto& c : cases) {
        // Prints the description of the case, since the rendered texts alone do not tell which
        // rule failed.
        EXPECT_EQ(EmailTemplates::render(c.text, c.values, c.singleLine), c.expected) << c.what;
    }
}

TEST(EmailTemplates, values_keep_their_own_order_in_a_right_to_left_template) {
    // Mixes the situations that matter for isolation: plain shared values, a text of two lines, an
    // empty value, and a second document without an amount.
    const EmailTemplates::Values values{
        {{"period", "2026-10"}, {"total_base", "184,00 MAD"}, {"file_names", "a.pdf\nb.pdf"},
         {"void_count", ""}},
        {{{"doc_number", "F-12"}, {"amount", "90,00 MAD"}}, {{"doc_number", "F-13"}}}};
    // The empty value stands last on purpose. The expected Arabic text ends right after the
    // amount, so an empty value gets no pair of isolate marks around nothing.
    const std::string subject = "أوراق {period} · {doc_number} · {total_base}{void_count}";
    const struct {
        const char* language;
        std::string rendered;
    } cases[] = {
        {"ar", "أوراق \u20682026-10\u2069 · \u2068F-12\u2069\u060C \u2068F-13\u2069 · "
               "\u2068184,00 MAD\u2069"},
        {"fr", "أوراق 2026-10 · F-12, F-13 · 184,00 MAD"},
        {"en", "أوراق 2026-10 · F-12, F-13 · 184,00 MAD"},
    };
    // The documents' values are listed by the comma of the language spoken
    // (the Arabic comma in Arabic).
    for (const auto& c : cases) {
        // The lambda holds its own copy of the language, so the locale function does not depend on
        // the loop variable. It must be set before rendering, as the comma between the two
        // document numbers follows the interface language.
        Interface::setLocale([language = std::string(c.language)] { return language; });
        // For Arabic this wraps the values in U+2068 and U+2069, so that "184,00 MAD" keeps its
        // own order inside right-to-left text. For French and English the values stay unwrapped,
        // even though the subject itself is Arabic.
        const auto isolated = EmailTemplates::isolatedFor(c.language, values);
        EXPECT_EQ(EmailTemplates::render(subject, isolated, true), c.rendered) << c.language;
    }
    // The locale function is shared by the whole process, so it is cleared for the tests that
    // follow. The checks below still see Arabic isolated, which shows that isolation goes by the
    // language passed in and not by the interface.
    Interface::setLocale(nullptr);
    // A list over several lines has each line set apart, as an isolate ends
    // at a line break.
    EXPECT_EQ(EmailTemplates::isolatedFor("ar", values).shared.at("file_names"),
              "\u2068a.pdf\u2069\n\u2068b.pdf\u2069");
    EXPECT_EQ(EmailTemplates::isolatedFor("fr", values).shared.at("file_names"), "a.pdf\nb.pdf");
}

TEST(EmailTemplates, tokens_and_unknown_names) {
    // Mixes names that count with forms that do not: a space or tab inside, doubled braces, an
    // empty pair, and a second opening brace before the closing one.
    const std::string text = "{entity.name} {foo} {Vendor}\n{foo} {a b} {x\ty} {{period}} {} "
                             "{sha256_list} {a{b}";
    // The names come in order of first appearance, and foo is listed once although it stands
    // twice. Vendor counts as a name here.
    EXPECT_EQ(EmailTemplates::tokens(text),
              (std::vector<std::string>{"entity.name", "foo", "Vendor", "sha256_list"}));
    // Names are compared with their case, so Vendor is unknown although vendor is a valid name.
    EXPECT_EQ(EmailTemplates::unknown(text), (std::vector<std::string>{"foo", "Vendor"}));
    // A no-break space counts as white space too.
    EXPECT_TRUE(EmailTemplates::tokens("{entity\xC2\xA0name}").empty());
    // Guards the shipped texts themselves: a misspelt name in a subject or body would otherwise
    // stay verbatim in the message.
    for (const auto& shipped : ShippedEmail::all()) {
        EXPECT_TRUE(EmailTemplates::unknown(shipped.subject).empty()) << shipped.name;
        EXPECT_TRUE(EmailTemplates::unknown(shipped.body).empty()) << shipped.name;
    }
}

// Fills what the choice tests do not vary with the same texts, so the records differ just in id,
// key, language and default flag.
EmailTemplateRecord templateRecord(std::string id, Key key, std::string language, bool isDefault) {
    return {std::move(id), "e", key, "name", std::move(language), "s", "b", isDefault, now()};
}

TEST(EmailTemplates, pick_and_choices) {
    const std::vector<EmailTemplateRecord> records{
        templateRecord("custom", Key::custom, "en", false),
        templateRecord("doc-en", Key::document, "en", true),
        templateRecord("doc-ar", Key::document, "ar", true),
        templateRecord("doc-mine", Key::document, "fr", false),
        templateRecord("bundle-en", Key::bundle, "en", true),
    };
    // Turns the result into an id, or "none" when nothing was picked, so the cases can be compared
    // as plain text.
    const auto picked = [&](Key key, std::optional<std::string> contact, std::string language,
                            const std::vector<EmailTemplateRecord>& list) {
        const auto record = EmailTemplates::pick(key, list, contact, language);
        return record ? record->id : std::string("none");
    };
    // The contact's own template comes first, even though it is French, not a default, and the
    // language asked for is English.
    EXPECT_EQ(picked(Key::document, "doc-mine", "en", records), "doc-mine");
    // The contact's choice counts just when its key fits: a bundle template is passed over for a
    // document, and the Arabic default takes its place.
    EXPECT_EQ(picked(Key::document, "bundle-en", "ar", records), "doc-ar"); // another key
    EXPECT_EQ(picked(Key::document, "gone", "ar", records), "doc-ar");
    // There is a French document template, but it is not a default. The English default is
    // preferred to it.
    EXPECT_EQ(picked(Key::document, std::nullopt, "fr", records), "doc-en"); // no French default
    // Nothing in the list has this key, and neither the custom template nor one of another key
    // stands in.
    EXPECT_EQ(picked(Key::reminder, std::nullopt, "en", records), "none");
    // With no default left for the key, a template of that key is still taken even in another
    // language, ahead of the custom one that stands first in the list.
    const std::vector<EmailTemplateRecord> noDefaults{records[0], records[3]};
    EXPECT_EQ(picked(Key::document, std::nullopt, "en", noDefaults), "doc-mine");

    const auto ids = [](const std::vector<EmailTemplateRecord>& list) {
        std::vector<std::string> found;
        for (const auto& r : list)
            found.push_back(r.id);
        return found;
    };
    // Custom templates are offered along with those of the key, and the order of the list is kept.
    // The bundle template is left out; asking for custom gives the custom one alone.
    EXPECT_EQ(ids(EmailTemplates::choices(Key::document, records)),
              (std::vector<std::string>{"custom", "doc-en", "doc-ar", "doc-mine"}));
    EXPECT_EQ(ids(EmailTemplates::choices(Key::custom, records)),
              (std::vector<std::string>{"custom"}));
}

// One set of books and the templates that work on its store. The books must be declared first,
// since members are built in that order and the templates are built from the store.
struct Fixture {
    Books books;
    EmailTemplates templates{books.store()};

    // Reads the row afresh, so a test sees what was saved and not what a call returned. The row
    // must exist, as the result is dereferenced unchecked.
    EmailTemplateRecord stored(const std::string& id) {
        return *books.read(
            [&](Connection& c) { return Record::fetchOne<EmailTemplateRecord>(c, {id}); });
    }
    // Asking for the list seeds the shipped templates, so a test that starts with this call has
    // all of them in the store. The key and language must be among the shipped ones, since the
    // found place is dereferenced without a check.
    EmailTemplateRecord shipped(Key key, const std::string& language) {
        const auto list = templates.all(books.entity, now());
        return *std::find_if(list.begin(), list.end(), [&](const EmailTemplateRecord& r) {
            return r.isDefault && r.key == key && r.language == language;
        });
    }
    // Inserts a contact with a new id and the given template as its preference, and returns the
    // id. It writes the row directly, not through setContactTemplate.
    std::string contact(std::optional<std::string> templateID) {
        auto row = ContactRecord::create("c-" + std::to_string(++contacts), books.entity, "Ada",
                                         "ada@example.com", ContactRecord::Role::accountant,
                                         std::nullopt, "fr");
        row.emailTemplateId = std::move(templateID);
        books.write([&](Connection& c) { Record::insert(c, row); });
        return row.id;
    }
    std::optional<std::string> preferred(const std::string& contactID) {
        return books.read([&](Connection& c) {
            return Record::fetchOne<ContactRecord>(c, {contactID})->emailTemplateId;
        });
    }
    // Numbers the contact ids (c-1, c-2 and so on), so that one test can insert several contacts
    // without two of them having the same id.
    int contacts = 0;
};

TEST(EmailTemplates, the_list_seeds_the_shipped_templates_once_and_sorts) {
    Fixture f;
    // There is no shipped wording in German, so the new template falls back to English and takes
    // the English document text as its start. With Arabic, below, the shipped Arabic text is used.
    const auto custom = f.templates.create(f.books.entity, "de", now());
    EXPECT_EQ(custom.key, Key::custom);
    EXPECT_EQ(custom.language, "en");
    EXPECT_EQ(custom.name, "New template");
    EXPECT_EQ(custom.body, ShippedEmail::find(Key::document, "en")->body);
    EXPECT_FALSE(custom.isDefault);
    EXPECT_EQ(f.templates.create(f.books.entity, "ar", now()).subject,
              ShippedEmail::find(Key::document, "ar")->subject);

    const auto list = f.templates.all(f.books.entity, now());
    // Twelve shipped templates, for four keys in three languages, and the two custom ones made
    // above.
    ASSERT_EQ(list.size(), 14u);
    std::vector<std::pair<Key, std::string>> order;
    for (const auto& r : list)
        order.emplace_back(r.key, r.language);
    // Sorted by key first, with custom at the end, and then by language in the order English,
    // French, Arabic, which is not alphabetical.
    const std::vector<std::pair<Key, std::string>> expected{
        {Key::document, "en"}, {Key::document, "fr"}, {Key::document, "ar"}, {Key::bundle, "en"},
        {Key::bundle, "fr"},   {Key::bundle, "ar"},   {Key::reminder, "en"}, {Key::reminder, "fr"},
        {Key::reminder, "ar"}, {Key::support, "en"},  {Key::support, "fr"},  {Key::support, "ar"},
        {Key::custom, "en"},   {Key::custom, "ar"}};
    EXPECT_EQ(order, expected);
    // The custom templates began with a shipped text but do not count as shipped wording; here the
    // answer agrees with the default flag on all fourteen.
    for (const auto& r : list) {
        EXPECT_EQ(EmailTemplates::isShippedWording(r), r.isDefault) << r.name;
    }

    // An edited shipped template counts as present: nothing is seeded again.
    f.templates.save(list[0].id, "Mine", "s", "b", now());
    EXPECT_EQ(f.templates.all(f.books.entity, now()).size(), 14u);
    // A business of its own gets its own twelve.
    const auto other = f.books.addBusiness("Other", Currency::eur(), 1);
    EXPECT_EQ(f.templates.all(other, now()).size(), 12u);
}

TEST(EmailTemplates, edits_save_duplicate_reset_and_delete) {
    Fixture f;
    // Also seeds the shipped templates, which the count at the end of this test depends on.
    const auto bundle = f.shipped(Key::bundle, "en");

    // Saving unchanged values writes nothing; a blank name is refused.
    f.templates.save(bundle.id, "  " + bundle.name + "\n", bundle.subject, bundle.body, now(3600));
    // Compares the whole record, including its time of change. The name was given with white space
    // around it and the time an hour later, so equality shows that the name is trimmed before it
    // is compared and that no new time is written.
    EXPECT_EQ(f.stored(bundle.id), bundle);
    // The throw is caught here and not by EXPECT_THROW, because the kind of failure and its
    // message are checked too. ADD_FAILURE reports the case in which nothing is thrown.
    try {
        f.templates.save(bundle.id, " \t\n ", "s", "b", now());
        ADD_FAILURE() << "a blank name was saved";
    } catch (const EmailTemplates::Failure& failure) {
        EXPECT_EQ(failure.failureCase(), EmailTemplates::Failure::Case::nameMissing);
        EXPECT_EQ(failure.description(), "Give the template a name.");
    }
    try {
        f.templates.save("gone", "Name", "s", "b", now());
        ADD_FAILURE() << "a missing template was saved";
    } catch (const EmailTemplates::Failure& failure) {
        EXPECT_EQ(failure.failureCase(), EmailTemplates::Failure::Case::notFound);
    }

    // Changes the name, subject and body at once. The name is stored without its outer spaces.
    f.templates.save(bundle.id, " For Léa ", "New {period}", "Body", now(60));
    auto edited = f.stored(bundle.id);
    EXPECT_EQ(edited.name, "For Léa");
    EXPECT_EQ(edited.subject, "New {period}");
    EXPECT_EQ(edited.updatedAt, now(60));
    // An edited shipped template stays marked as default, which is what still lets it be reset
    // below. The changed wording shows in isShippedWording alone.
    EXPECT_TRUE(edited.isDefault);
    EXPECT_FALSE(EmailTemplates::isShippedWording(edited));

    // Brings back the shipped wording and counts as a change: the time moves on to that of the
    // reset.
    f.templates.reset(bundle.id, now(120));
    edited = f.stored(bundle.id);
    EXPECT_TRUE(EmailTemplates::isShippedWording(edited));
    EXPECT_EQ(edited.updatedAt, now(120));

    // Comes after the reset, so the copy takes the shipped name with " copy" added, not "For Léa".
    // It keeps the key but is not a default, so it can be deleted while its source cannot.
    const auto copy = f.templates.duplicate(bundle.id, now(180));
    EXPECT_EQ(copy.name, "Bundle for the accountant copy");
    EXPECT_EQ(copy.key, Key::bundle);
    EXPECT_FALSE(copy.isDefault);
    EXPECT_EQ(f.stored(copy.id), copy);
    f.templates.reset(copy.id, now(240)); // not shipped: nothing happens
    EXPECT_EQ(f.stored(copy.id), copy);

    try {
        f.templates.remove(bundle.id);
        ADD_FAILURE() << "a shipped template was deleted";
    } catch (const EmailTemplates::Failure& failure) {
        EXPECT_EQ(failure.failureCase(), EmailTemplates::Failure::Case::shippedCantBeDeleted);
    }
    // One contact prefers the copy and the other the shipped template. Deleting the copy must
    // clear the first preference and leave the second as it is.
    const auto liking = f.contact(copy.id);
    const auto other = f.contact(bundle.id);
    f.templates.remove(copy.id);
    f.templates.remove(copy.id); // already gone: nothing happens
    EXPECT_EQ(f.preferred(liking), std::nullopt);
    EXPECT_EQ(f.preferred(other), bundle.id);
    // Just the twelve shipped templates are left: the copy is gone, and the refused deletion took
    // nothing away.
    EXPECT_EQ(f.templates.all(f.books.entity, now()).size(), 12u);
}

TEST(EmailTemplates, a_contact_prefers_only_an_existing_template) {
    Fixture f;
    const auto reminder = f.shipped(Key::reminder, "fr");
    const auto contact = f.contact(std::nullopt);
    // An unknown template id is ignored without a throw, and the preference stays empty.
    f.templates.setContactTemplate(contact, "no-such-template");
    EXPECT_EQ(f.preferred(contact), std::nullopt);
    f.templates.setContactTemplate(contact, reminder.id);
    EXPECT_EQ(f.preferred(contact), reminder.id);
    // An unknown contact is passed over without a throw as well. The absent value in the next call
    // is how a preference is cleared.
    f.templates.setContactTemplate("no-such-contact", reminder.id);
    f.templates.setContactTemplate(contact, std::nullopt);
    EXPECT_EQ(f.preferred(contact), std::nullopt);
}

} // namespace email_templates_test
} // namespace rz
