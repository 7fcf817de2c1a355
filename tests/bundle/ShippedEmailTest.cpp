/*
 * Pins down the e-mail templates that ship with the program: their order, lookup, wording and
 * layout, and how the bundle text changes when the cover sheet is unsigned. Two helpers split a
 * text into lines and pull out its placeholder names, so that the tests can apply one rule to
 * every template and language. The tests share no state and can run in any order. Exact wording is
 * checked for a few texts, the general rules for the whole list.
 */
#include "bundle/ShippedEmail.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace rz {
namespace shipped_email_test {

using Key = EmailTemplateRecord::Key;

// Splits at each newline and keeps empty lines, so "a\n\nb" gives "a", "" and "b". The result has
// at least one entry, even for an empty text, which makes front() and back() valid for callers. A
// trailing newline adds an empty last line.
std::vector<std::string> linesOf(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const auto end = text.find('\n', start);
        // On the last line end is npos; the length is then far too large and substr cuts it to
        // what remains.
        lines.emplace_back(text.substr(start, end - start));
        if (end == std::string_view::npos) {
            return lines;
        }
        start = end + 1;
    }
}

// The brace-delimited names a text uses.
std::vector<std::string> bracedNames(std::string_view text) {
    // Names keep their order and repeats. The search resumes just after each opening brace, so a
    // nested "{a{b}" yields "a{b" and then "b". A closing brace without an opening one goes
    // unnoticed.
    std::vector<std::string> names;
    for (auto open = text.find('{'); open != std::string_view::npos;
         open = text.find('{', open + 1)) {
        const auto close = text.find('}', open);
        if (close == std::string_view::npos) {
            // No placeholder has this name, so the check against the known set fails and prints
            // it, instead of the broken brace being skipped.
            names.emplace_back("<unclosed>");
            break;
        }
        names.emplace_back(text.substr(open + 1, close - open - 1));
    }
    return names;
}

// Compares by position, so a swapped pair fails as well as a missing one: four keys with three
// languages each, in the order en, fr, ar.
TEST(ShippedEmail, ListsTwelveTemplatesByKeyThenLanguage) {
    const std::vector<std::pair<Key, std::string_view>> expected{
        {Key::document, "en"}, {Key::document, "fr"}, {Key::document, "ar"}, {Key::bundle, "en"},
        {Key::bundle, "fr"},   {Key::bundle, "ar"},   {Key::reminder, "en"}, {Key::reminder, "fr"},
        {Key::reminder, "ar"}, {Key::support, "en"},  {Key::support, "fr"},  {Key::support, "ar"}};
    const auto all = ShippedEmail::all();
    // Stops the test on a different count, since the loop below indexes both lists with the same
    // number.
    ASSERT_EQ(all.size(), expected.size());
    for (std::size_t index = 0; index < expected.size(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(all[index].key, expected[index].first);
        EXPECT_EQ(all[index].language, expected[index].second);
    }
}

// A case without a name expects no result. Those cases show that lookup neither folds case, trims
// spaces nor falls back to another language, and that the custom key has no shipped text.
TEST(ShippedEmail, FindsExactlyOneKeyAndLowerCaseLanguage) {
    struct Case {
        Key key;
        std::string_view language;
        std::optional<std::string_view> name;
    };
    const std::vector<Case> cases{
        {Key::document, "en", "Document"},
        {Key::document, "ar", "مستند"},
        {Key::bundle, "fr", "Dossier pour le comptable"},
        {Key::reminder, "en", "Payment reminder"},
        {Key::reminder, "ar", "تذكير بالدفع"},
        {Key::support, "fr", "Assistance"},
        {Key::custom, "en", std::nullopt},
        {Key::custom, "fr", std::nullopt},
        {Key::document, "EN", std::nullopt},
        {Key::bundle, "Fr", std::nullopt},
        {Key::document, "de", std::nullopt},
        {Key::document, "", std::nullopt},
        {Key::document, "en ", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(toRaw(c.key)) + "/" + std::string(c.language));
        const auto found = ShippedEmail::find(c.key, c.language);
        // After this check both optionals are filled or both are empty, so reading c.name inside
        // the branch is valid.
        ASSERT_EQ(found.has_value(), c.name.has_value());
        if (found) {
            EXPECT_EQ(found->name, *c.name);
            EXPECT_EQ(found->key, c.key);
            EXPECT_EQ(found->language, c.language);
        }
    }
    // Every listed template is the one found for its key and language.
    for (const auto& shipped : ShippedEmail::all()) {
        // Comparing the optional directly makes an empty result a plain failure. Two differing
        // entries with the same key and language would also fail, as one lookup cannot equal both.
        EXPECT_EQ(ShippedEmail::find(shipped.key, shipped.language), shipped);
    }
}

TEST(ShippedEmail, EnglishDocumentAndSupportWordingIsExact) {
    const auto document = ShippedEmail::find(Key::document, "en");
    ASSERT_TRUE(document);
    EXPECT_EQ(document->subject, "{documents}");
    EXPECT_EQ(document->body,
              "Hello {contact.first_name},\n\nPlease find attached:\n{file_names}\n\n"
              "Best regards,\n{entity.name}");

    // The support mail leaves an empty paragraph for the user's own words.
    const auto support = ShippedEmail::find(Key::support, "en");
    ASSERT_TRUE(support);
    EXPECT_EQ(support->subject, "Rizozazez Zudur support — {entity.name}");
    // Comparing line by line makes a mismatch easy to place. Two empty entries in a row stand for
    // three newlines in succession.
    EXPECT_EQ(
        linesOf(support->body),
        (std::vector<std::string>{
            "Hello,", "", "What happened, and what I expected instead:", "", "",
            "Attached:", "{file_names}", "",
            "The log lists what Rizozazez Zudur did and when. It contains no document content: "
            "no amounts, names or text from my documents.",
            "", "{entity.name}"}));

    // One French subject is fixed here too; the comparison is byte for byte, so accents and
    // spacing count.
    const auto reminder = ShippedEmail::find(Key::reminder, "fr");
    ASSERT_TRUE(reminder);
    EXPECT_EQ(reminder->subject, "Rappel : facture {doc_number} ({amount}) échue le {due_date}");
}

TEST(ShippedEmail, BodiesAreTidyLinesWithKnownPlaceholders) {
    // The full set of names a template may use. A name that no template uses does not fail the
    // test, but a misspelt one does.
    const std::set<std::string> placeholders{"entity.name",  "entity.legal_name",
                                             "contact.name", "contact.first_name",
                                             "period",       "period.start",
                                             "period.end",   "doc_count",
                                             "void_count",   "total_base",
                                             "bundle.size",  "bundle.parts",
                                             "documents",    "vendor",
                                             "doc_number",   "doc_date",
                                             "amount",       "due_date",
                                             "days_overdue", "ledger_no",
                                             "origin",       "file_names",
                                             "sha256_list"};
    for (const auto& shipped : ShippedEmail::all()) {
        SCOPED_TRACE(std::string(toRaw(shipped.key)) + "/" + std::string(shipped.language));
        EXPECT_FALSE(shipped.name.empty());
        // Must stop the test, because front() and back() on an empty text are undefined.
        ASSERT_FALSE(shipped.body.empty());
        EXPECT_NE(shipped.body.front(), '\n');
        EXPECT_NE(shipped.body.back(), '\n');
        EXPECT_EQ(shipped.body.find('\r'), std::string_view::npos);
        for (const auto& line : linesOf(shipped.body)) {
            // Empty lines separate paragraphs and are allowed; they have no first or last
            // character to look at.
            if (!line.empty()) {
                EXPECT_NE(line.front(), ' ') << line;
                EXPECT_NE(line.back(), ' ') << line;
            }
        }
        for (const auto text : {shipped.subject, shipped.body}) {
            // French punctuation takes a plain space, never a no-break one.
            EXPECT_EQ(text.find("\u00A0"), std::string_view::npos);
            EXPECT_EQ(text.find("\u202F"), std::string_view::npos);
            for (const auto& name : bracedNames(text)) {
                EXPECT_TRUE(placeholders.contains(name)) << name;
            }
        }
        // Every mail is signed with the business's name on its last line.
        EXPECT_EQ(linesOf(shipped.body).back(), "{entity.name}");
    }
}

// The Arabic comma is a different character from the ASCII one, though the two are easily confused
// when editing. The support mail is checked apart because its greeting carries no contact name.
TEST(ShippedEmail, ArabicGreetingsEndWithTheArabicComma) {
    for (const auto key : {Key::document, Key::bundle, Key::reminder}) {
        const auto shipped = ShippedEmail::find(key, "ar");
        ASSERT_TRUE(shipped);
        EXPECT_EQ(linesOf(shipped->body).front(), "مرحباً {contact.first_name}،");
    }
    const auto support = ShippedEmail::find(Key::support, "ar");
    ASSERT_TRUE(support);
    EXPECT_EQ(linesOf(support->body).front(), "مرحباً،");
    EXPECT_EQ(support->subject, "دعم Rizozazez Zudur — {entity.name}");
}

// For a signed sheet the body must come back unchanged. For an unsigned one the text must differ
// and drop the word for signature, yet still mention SHA-256.
TEST(ShippedEmail, BundleBodyPromisesASignatureOnlyForASignedCoverSheet) {
    for (const std::string_view language : {"en", "fr", "ar"}) {
        SCOPED_TRACE(std::string(language));
        const auto shipped = ShippedEmail::find(EmailTemplateRecord::Key::bundle, language);
        ASSERT_TRUE(shipped.has_value());
        EXPECT_EQ(ShippedEmail::bundleBody(shipped->body, true), shipped->body);

        const std::string unsigned_ = ShippedEmail::bundleBody(shipped->body, false);
        EXPECT_NE(unsigned_, shipped->body);
        EXPECT_NE(unsigned_.find("SHA-256"), std::string::npos);
        // English and French share the first word, so these two cover the three languages. Both
        // are looked for in each text, and the match is case-sensitive.
        for (const std::string_view promise : {"signature", "توقيع"}) {
            EXPECT_EQ(unsigned_.find(promise), std::string::npos) << unsigned_;
        }
        // Everything around the sentence stays: greeting, placeholders, closing.
        EXPECT_EQ(unsigned_.substr(0, 20), std::string(shipped->body.substr(0, 20)));
        EXPECT_NE(unsigned_.find("{file_names}"), std::string::npos);
        EXPECT_NE(unsigned_.find("{entity.name}"), std::string::npos);
    }
    // The user's own wording is theirs.
    const std::string own = "Signed and sealed, as always.\n{file_names}";
    EXPECT_EQ(ShippedEmail::bundleBody(own, false), own);
}

} // namespace shipped_email_test
} // namespace rz
