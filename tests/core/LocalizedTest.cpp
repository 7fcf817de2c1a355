#include "core/Localized.h"

#include <atomic>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace rz {
namespace localized_test {

using LocalizedCatalog::Entry;

class LocalizedTest : public ::testing::Test {
protected:
    void TearDown() override { Interface::setLocale(nullptr); }
};

// Written independently of the program's own reading of placeholders.
std::vector<std::string> placeholders(const std::string& text) {
    std::vector<std::string> found;
    for (std::size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at)) {
        if (text.compare(at, 2, "%%") == 0) {
            at += 2;
        } else if (text.compare(at, 4, "%lld") == 0) {
            found.push_back("%lld");
            at += 4;
        } else if (text.compare(at, 2, "%@") == 0) {
            found.push_back("%@");
            at += 2;
        } else {
            found.push_back(text.substr(at, 2)); // any other directive is a fault
            at += 1;
        }
    }
    return found;
}

// An entry of a built-in catalog whose texts need no filling.
std::optional<Entry> anyEntryOf(std::string_view language) {
    for (const auto& catalog : LocalizedCatalog::builtIn()) {
        if (catalog.language != language) {
            continue;
        }
        for (auto& entry : LocalizedCatalog::parse(catalog.poText)) {
            if (entry.key.find('%') == std::string::npos &&
                entry.translation.find('%') == std::string::npos) {
                return entry;
            }
        }
    }
    return std::nullopt;
}

TEST_F(LocalizedTest, built_in_catalogs_parse_and_keep_the_placeholders_of_their_keys) {
    // Words a language writes as English does: their entry says so on
    // purpose (a column head too narrow for a longer French wording). Any
    // other entry equal to its key is a text left untranslated.
    const std::set<std::pair<std::string, std::string>> writtenAlike = {
        {"fr", "Date"},          {"fr", "Signature"},     {"fr", "Signatures · %@"},
        {"fr", "Copies · %lld"}, {"fr", "Notifications"}, {"fr", " +%lld"},
        {"fr", "%@, %@"},        {"ar", "%@: %@"},        {"fr", "1 %@ ="},
        {"ar", "1 %@ ="},        {"fr", "document"},      {"ar", "%lld%%"},
        {"ar", "%@%%"}};
    std::vector<std::string> languages;
    for (const auto& catalog : LocalizedCatalog::builtIn()) {
        languages.emplace_back(catalog.language);
        std::vector<Entry> entries;
        ASSERT_NO_THROW(entries = LocalizedCatalog::parse(catalog.poText)) << catalog.language;
        for (const auto& entry : entries) {
            EXPECT_EQ(placeholders(entry.translation), placeholders(entry.key))
                << catalog.language << ".po line " << entry.line << ": " << entry.key;
            for (const auto& form : entry.forms) {
                EXPECT_EQ(placeholders(form), placeholders(entry.key))
                    << catalog.language << ".po line " << entry.line << ": " << form;
            }
            if (catalog.language == "en" && entry.forms.empty()) {
                // A key that tells one meaning of an English word from
                // another shows the word alone: "Open (unpaid)" shows "Open".
                EXPECT_TRUE(entry.key.starts_with(entry.translation + " (") &&
                            entry.key.ends_with(")"))
                    << "en.po line " << entry.line << ": " << entry.key;
            } else if (catalog.language == "en") {
                // Otherwise English holds only the forms of counted texts,
                // the code's own text being the form of every count but one;
                // a singular that tells one meaning from another shows
                // without its note in brackets (a bracket holding a value is
                // no note).
                std::string shown = entry.singular;
                if (const auto note = shown.rfind(" (");
                    note != std::string::npos && shown.ends_with(")") &&
                    shown.find('%', note) == std::string::npos) {
                    shown.resize(note);
                }
                EXPECT_EQ(entry.forms, (std::vector<std::string>{shown, entry.key}))
                    << "en.po line " << entry.line;
            } else if (entry.forms.empty() && !writtenAlike.contains(std::pair{
                                                  std::string(catalog.language), entry.key})) {
                EXPECT_NE(entry.translation, entry.key)
                    << catalog.language << ".po line " << entry.line << " repeats the English text";
            }
        }
    }
    EXPECT_EQ(languages, (std::vector<std::string>{"ar", "en", "fr"}));
}

// French sets "; : ! ?", the percent sign and the closing guillemet after a
// space, and the opening guillemet before one: a space that never breaks,
// so that the mark never starts a line of its own. Its apostrophe is the
// typographic one ("n’a"), never the straight quote.
TEST_F(LocalizedTest, french_punctuation_stands_after_a_space_that_does_not_break) {
    const auto faults = [](const std::string& text) {
        std::vector<std::string> found;
        const auto near = [&](std::size_t at) { return text.substr(at > 12 ? at - 12 : 0, 24); };
        for (std::size_t at = 0; at + 1 < text.size(); ++at) {
            const bool before = text[at] == ' ' && std::string_view(";:!?").find(text[at + 1]) !=
                                                       std::string_view::npos;
            const bool closing = text[at] == ' ' && text.compare(at + 1, 2, "\u00BB") == 0;
            const bool opening = text.compare(at, 3, "\u00AB ") == 0;
            if (before || closing || opening) {
                found.push_back(near(at));
            }
        }
        for (std::size_t at = 0; at < text.size(); ++at) {
            if (text[at] == '\'') {
                found.push_back(near(at));
            }
            if (text[at] != '%' || text.compare(at, 4, "%lld") == 0 ||
                text.compare(at, 2, "%@") == 0) {
                continue;
            }
            // A percent sign ("%" or "%%"), not a placeholder.
            const std::string_view written(text.data(), at);
            if (!written.ends_with("\u00A0") && !written.ends_with("\u202F")) {
                found.push_back(near(at));
            }
            if (text.compare(at, 2, "%%") == 0) {
                ++at;
            }
        }
        return found;
    };
    for (const auto& catalog : LocalizedCatalog::builtIn()) {
        if (catalog.language != "fr") {
            continue;
        }
        for (const auto& entry : LocalizedCatalog::parse(catalog.poText)) {
            std::vector<std::string> texts = entry.forms;
            texts.push_back(entry.translation);
            for (const auto& text : texts) {
                for (const auto& fault : faults(text)) {
                    ADD_FAILURE() << "fr.po line " << entry.line << ": \"" << fault << "\"";
                }
            }
        }
    }
    Interface::setLocale([] { return std::string("fr_FR"); });
    EXPECT_EQ(L("Sort: %@", {std::string("x")}).find(" :"), std::string::npos);
}

// One English word with two meanings has a key for each, and each language
// words them apart; English shows the word.
TEST_F(LocalizedTest, a_word_with_two_meanings_is_worded_apart_and_shows_alone_in_english) {
    struct Case {
        const char* locale;
        const char* verb;
        const char* unpaid;
    };
    for (const Case& c : std::vector<Case>{
             {"en", "Open", "Open"}, {"fr", "Ouvrir", "Impayées"}, {"ar", "فتح", "غير مدفوعة"}}) {
        Interface::setLocale([&c] { return std::string(c.locale); });
        EXPECT_EQ(L("Open"), c.verb) << c.locale;
        EXPECT_EQ(L("Open (unpaid)"), c.unpaid) << c.locale;
    }
}

// Counted texts take the form their count calls for, by the first number
// filled in; the forms are written by each language's own rule.
TEST_F(LocalizedTest, counted_texts_take_the_plural_form_of_their_language) {
    struct Case {
        const char* locale;
        long long count;
        const char* text;
    };
    for (const Case& c : std::vector<Case>{
             {"en", 1, "Added 1 document to review"},
             {"en", 0, "Added 0 documents to review"},
             {"en", 2, "Added 2 documents to review"},
             {"en_GB", -1, "Added -1 document to review"},
             {"fr", 0, "0 document ajouté à vérifier"},
             {"fr", 1, "1 document ajouté à vérifier"},
             {"fr_FR", 2, "2 documents ajoutés à vérifier"},
             {"ar", 1, "أُضيف 1 مستند للمراجعة"},
             {"ar", 2, "أُضيف 2 مستندان للمراجعة"},
             {"ar", 3, "أُضيفت 3 مستندات للمراجعة"},
             {"ar", 110, "أُضيفت 110 مستندات للمراجعة"},
             {"ar", 11, "أُضيف 11 مستندًا للمراجعة"},
             {"ar", 100, "أُضيف 100 مستند للمراجعة"},
             {"ar@numbers=arab", 2, "أُضيف ٢ مستندان للمراجعة"},
         }) {
        Interface::setLocale([&c] { return std::string(c.locale); });
        EXPECT_EQ(L("Added %lld documents to review", {c.count}), c.text)
            << c.locale << " " << c.count;
    }
    // A text before the count does not choose the form.
    Interface::setLocale([] { return std::string("en"); });
    EXPECT_EQ(L("%@ has %lld documents waiting", {"Inbox", 1}), "Inbox has 1 document waiting");
    EXPECT_EQ(L("%@ has %lld documents waiting", {"Inbox", 5}), "Inbox has 5 documents waiting");
    // A text without forms in the catalog stays as the code writes it.
    EXPECT_EQ(L("%lld documents from %@", {1, "Acme"}), "1 documents from Acme");
}

TEST(LocalizedCatalog, reads_plural_forms_and_the_rule_of_the_header) {
    const std::string text = "msgid \"\"\n"
                             "msgstr \"\"\n"
                             "\"Language: fr\\n\"\n"
                             "\"X-Plural-Forms: nplurals=3; plural=n;\\n\"\n"
                             "\"Plural-Forms: nplurals=2; plural=(n > 1);\\n\"\n"
                             "\n"
                             "msgid \"%lld file\"\n"
                             "msgid_plural \"%lld files\"\n"
                             "msgstr[0] \"%lld fichier\"\n"
                             "msgstr[1] \"%lld \"\n"
                             "\"fichiers\"\n"
                             "\n"
                             "#, fuzzy\n"
                             "msgid \"%lld day\"\n"
                             "msgid_plural \"%lld days\"\n"
                             "msgstr[0] \"%lld jour\"\n"
                             "msgstr[1] \"%lld jours\"\n"
                             "msgid \"%lld page\"\n"
                             "msgid_plural \"%lld pages\"\n"
                             "msgstr[0] \"\"\n"
                             "msgstr[1] \"\"\n"
                             "msgid \"Last\"\n"
                             "msgstr \"Dernier\"\n";
    const auto parsed = LocalizedCatalog::parseCatalog(text);
    EXPECT_EQ(parsed.pluralForms, " nplurals=2; plural=(n > 1);");
    ASSERT_EQ(parsed.entries.size(), 2u) << "the fuzzy and the untranslated ones left out";
    const Entry& files = parsed.entries[0];
    EXPECT_EQ(files.key, "%lld files");
    EXPECT_EQ(files.singular, "%lld file");
    EXPECT_EQ(files.forms, (std::vector<std::string>{"%lld fichier", "%lld fichiers"}));
    EXPECT_EQ(files.line, 7u);
    EXPECT_EQ(parsed.entries[1].key, "Last");
    EXPECT_TRUE(parsed.entries[1].forms.empty());
}

TEST_F(LocalizedTest, texts_are_english_until_a_locale_function_is_installed) {
    EXPECT_EQ(Interface::locale(), "en");
    EXPECT_EQ(L("%lld documents from %@", {3, "Acme"}), "3 documents from Acme");
    for (const auto* language : {"fr", "ar"}) {
        if (auto entry = anyEntryOf(language)) {
            EXPECT_EQ(L(entry->key), entry->key);
        }
    }
}

TEST_F(LocalizedTest, a_key_without_an_entry_gives_the_english_text_with_its_values) {
    Interface::setLocale([] { return std::string("fr_FR"); });
    EXPECT_EQ(L("No entry has this key: %@ paid %lld%% on %lld invoices", {"Zed", 20, -4}),
              "No entry has this key: Zed paid 20% on -4 invoices");
}

TEST_F(LocalizedTest, values_fill_placeholders_in_order) {
    struct Case {
        const char* key;
        std::vector<std::variant<long long, std::string>> values;
        const char* text;
    } cases[] = {
        {"%@ and %@", {std::string("a"), std::string("b")}, "a and b"},
        {"%lld%%", {7LL}, "7%"},
        {"100% sure", {}, "100% sure"},
        {"%@ is missing", {}, "%@ is missing"},
        {"%@, %lld", {std::string("one")}, "one, %lld"},
        {"only %@", {std::string("x"), std::string("extra")}, "only x"},
        {"%@", {42LL}, "42"},
        {"%lld", {std::string("text")}, "text"},
        {"%lld", {-9223372036854775807LL - 1}, "-9,223,372,036,854,775,808"},
        {"%ld %d %s", {1LL}, "%ld %d %s"},
        // A name ending in a point ends the sentence with it.
        {"First document from %@.",
         {std::string("Enexis B.V.")},
         "First document from Enexis B.V."},
        {"Vendor set to %@. Next time too.",
         {std::string("Nederland B.V.")},
         "Vendor set to Nederland B.V. Next time too."},
        {"Loading %@...", {std::string("B.V.")}, "Loading B.V...."},
        {"%@.%@", {std::string("a."), std::string("b")}, "a.b"},
        {"%@ (%@).", {std::string("x."), std::string("y")}, "x. (y)."},
        {"Version %lld.", {3LL}, "Version 3."},
    };
    for (const auto& c : cases) {
        std::vector<LocalizedArgument> arguments;
        for (const auto& value : c.values) {
            if (const auto* number = std::get_if<long long>(&value)) {
                arguments.emplace_back(*number);
            } else {
                arguments.emplace_back(std::get<std::string>(value));
            }
        }
        std::string text;
        switch (arguments.size()) {
        case 0:
            text = L(c.key);
            break;
        case 1:
            text = L(c.key, {arguments[0]});
            break;
        default:
            text = L(c.key, {arguments[0], arguments[1]});
        }
        EXPECT_EQ(text, c.text) << c.key;
    }
}

TEST_F(LocalizedTest, translations_end_the_sentence_once_after_a_name_ending_in_a_point) {
    const struct {
        const char* locale;
        const char* text;
    } cases[] = {
        {"en", "First document from Enexis B.V."},
        {"fr_FR", "Premier document de Enexis B.V."},
        {"ar_MA", "\u0623\u0648\u0644 \u0645\u0633\u062a\u0646\u062f \u0645\u0646 "
                  "\u2068Enexis B.V.\u2069"},
    };
    for (const auto& c : cases) {
        Interface::setLocale([&c] { return std::string(c.locale); });
        EXPECT_EQ(L("First document from %@.", {std::string("Enexis B.V.")}), c.text) << c.locale;
    }
}

// One digit rule for every number shown: Arabic-Indic digits only where the
// Arabic interface asks for them.
TEST_F(LocalizedTest, numbers_are_written_in_the_digits_of_the_interface_locale) {
    const struct {
        const char* locale;
        const char* written;
    } cases[] = {
        {"ar_MA@numbers=arab", "\u0661\u0663 / \u0660-\u0669 x"},
        {"ar@numbers=arab", "\u0661\u0663 / \u0660-\u0669 x"},
        {"ar_EG@calendar=gregorian;numbers=arab", "\u0661\u0663 / \u0660-\u0669 x"},
        {"ar_MA@numbers=latn", "13 / 0-9 x"},
        {"ar_MA", "13 / 0-9 x"},
        {"fr_MA@numbers=arab", "13 / 0-9 x"},
        {"en", "13 / 0-9 x"},
        {"arab@numbers=arab", "13 / 0-9 x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Interface::digits("13 / 0-9 x", c.locale), c.written) << c.locale;
    }

    Interface::setLocale([] { return std::string("ar_MA@numbers=arab"); });
    EXPECT_EQ(Interface::digits("8"), "\u0668");
    // Only the number is rewritten, not a text put in.
    EXPECT_EQ(L("%@: %lld new", {std::string("F-2026"), 12}),
              "\u2068F-2026\u2069: \u0661\u0662 new");
    Interface::setLocale([] { return std::string("ar_MA@numbers=latn"); });
    EXPECT_EQ(L("%@: %lld new", {std::string("F-2026"), 12}), "\u2068F-2026\u2069: 12 new");
}

// The numbers a translation writes itself take the interface's digits like
// those filled in; the digits of codes and names in it stay as written.
TEST_F(LocalizedTest, a_translations_own_numbers_are_in_the_interface_digits) {
    const struct {
        const char* key;
        const char* arabicDigits;
    } cases[] = {
        {"more than 50 files in one zip",
         "\u0623\u0643\u062B\u0631 \u0645\u0646 \u0665\u0660 \u0645\u0644\u0641\u064B\u0627 "
         "\u0641\u064A \u0645\u0644\u0641 \u0645\u0636\u063A\u0648\u0637 \u0648\u0627\u062D\u062F"},
        {"This certificate's key type isn't supported; Rizozazez Zudur signs with ECDSA P-256 or "
         "RSA keys.",
         nullptr},
        {"%@ and Microsoft 365: %@ → Security → Advanced security options → App passwords. If "
         "that page doesn't exist, Microsoft has turned passwords off for mail: sign in with "
         "Microsoft instead.",
         nullptr},
        {"The issue date isn't a date Rizozazez Zudur can read. Try “1 Oct 2026”.", nullptr},
    };
    for (const auto& c : cases) {
        Interface::setLocale([] { return std::string("ar_MA@numbers=latn"); });
        const std::string western = L(c.key);
        ASSERT_NE(western, c.key) << "no Arabic entry for " << c.key;
        Interface::setLocale([] { return std::string("ar_MA@numbers=arab"); });
        // Codes and names in the text: the same text as with Western digits.
        EXPECT_EQ(L(c.key), c.arabicDigits ? std::string(c.arabicDigits) : western) << c.key;
    }
    Interface::setLocale([] { return std::string("ar_MA@numbers=arab"); });
    EXPECT_EQ(L("%lld out of 5", {4}), "\u0664 \u0645\u0646 \u0665");
    // A time of day is a number too.
    const std::string atNine =
        L("On a day an invoice turns overdue or a reminder is due, one notification at 09:00 "
          "lists every overdue invoice, instead of one per invoice.");
    EXPECT_NE(atNine.find("\u0660\u0669:\u0660\u0660"), std::string::npos) << atNine;
    EXPECT_EQ(atNine.find("09:00"), std::string::npos) << atNine;
}

// A middle dot between two figures reads as the Arabic-Indic zero ("٦ · ١"
// as 601): beside those digits parts stand apart by the Arabic comma.
TEST_F(LocalizedTest, parts_stand_apart_by_a_mark_unlike_the_digits_zero) {
    const struct {
        const char* locale;
        const char* separator;
        const char* filled;
    } cases[] = {
        {"ar_MA@numbers=arab", "\u060C ",
         "\u0666\u060C \u0661 \u063A\u064A\u0631 \u0645\u062F\u0641\u0648\u0639\u0629"},
        {"ar_MA@numbers=latn", " \u00B7 ",
         "6 \u00B7 1 \u063A\u064A\u0631 \u0645\u062F\u0641\u0648\u0639\u0629"},
        {"fr", " \u00B7 ", nullptr},
    };
    for (const auto& c : cases) {
        Interface::setLocale([&c] { return std::string(c.locale); });
        EXPECT_EQ(Interface::separator(), c.separator) << c.locale;
        if (c.filled) {
            EXPECT_EQ(L("%lld · %lld open", {6, 1}), c.filled) << c.locale;
        }
    }
}

// A list stands apart by the language's comma: a Latin one in an Arabic
// line reads as a stray mark.
TEST_F(LocalizedTest, lists_are_joined_by_the_comma_of_the_language) {
    const std::vector<std::string> parts{"إيصال", "فاتورة", "عقد"};
    const struct {
        const char* locale;
        const char* list;
    } cases[] = {
        {"en", "إيصال, فاتورة, عقد"},
        {"fr", "إيصال, فاتورة, عقد"},
        {"ar", "إيصال، فاتورة، عقد"},
    };
    for (const auto& c : cases) {
        Interface::setLocale([&c] { return std::string(c.locale); });
        EXPECT_EQ(listed(parts), c.list) << c.locale;
    }
    Interface::setLocale([] { return std::string("ar"); });
    EXPECT_EQ(listed(std::vector<std::string>{"x"}), "x");
    EXPECT_EQ(listed(std::vector<std::string>{}), "");
    // Parts in Latin letters keep their own order in the Arabic line.
    EXPECT_EQ(listed(std::vector<std::string>{"Acme", "Bolt"}),
              "\u2068Acme\u2069\u060C \u2068Bolt\u2069");
}

// A decimal an Arabic text writes itself ("±0,5 %") takes the Arabic
// decimal mark beside Arabic-Indic digits, as the amounts do.
TEST_F(LocalizedTest, a_translations_own_decimals_take_the_arabic_decimal_mark) {
    Interface::setLocale([] { return std::string("ar_MA@numbers=arab"); });
    const std::string about = L("about %@ (±0.5 %%)", {"x"});
    EXPECT_NE(about.find("\u0660\u066B\u0665"), std::string::npos) << about;
    Interface::setLocale([] { return std::string("ar_MA@numbers=latn"); });
    EXPECT_NE(L("about %@ (±0.5 %%)", {"x"}).find("0,5"), std::string::npos);
}

// Arabic writes its own percent sign after Arabic-Indic digits, and the
// Latin one after Western digits.
TEST_F(LocalizedTest, a_percentage_takes_the_sign_of_its_digits) {
    const struct {
        const char* locale;
        const char* sign;
        const char* filled;
    } cases[] = {
        {"ar_MA@numbers=arab", "\u066A", "\u0662\u0660\u066A \u00B7 \u0664\u0660 \u066A"},
        {"ar_MA@numbers=latn", "%", "20% \u00B7 40 %"},
        {"fr", "%", "20% \u00B7 40 %"},
    };
    for (const auto& c : cases) {
        Interface::setLocale([&c] { return std::string(c.locale); });
        EXPECT_EQ(Interface::percentSign(), c.sign) << c.locale;
        EXPECT_EQ(L("%lld%% · %lld %", {20, 40}), c.filled) << c.locale;
    }
    // French sets the sign apart by a space that does not break.
    Interface::setLocale([] { return std::string("fr"); });
    EXPECT_EQ(L("%lld%%", {100}), "100\u00A0%");
    Interface::setLocale([] { return std::string("ar_MA@numbers=arab"); });
    EXPECT_EQ(L("%lld%%", {100}), "\u0661\u0660\u0660\u066A");
}

// A count filled into a text is grouped as amounts are, with marks that keep
// it one number on a line and in either direction; a number that names (a
// year, a page, a status code) keeps its digits together.
TEST_F(LocalizedTest, counts_are_grouped_as_amounts_and_names_are_not) {
    const struct {
        const char* locale;
        long long number;
        const char* count;
    } cases[] = {
        {"en", 0, "0"},
        {"en", 999, "999"},
        {"en", 1204, "1,204"},
        {"en", -1234567, "-1,234,567"},
        {"fr_FR", 1204, "1\u00A0204"},
        {"fr_CH", 21600, "21\u00A0600"},
        {"fr", -1000000, "-1\u00A0000\u00A0000"},
        {"ar_MA", 1204, "1\u00A0204"},
        {"ar_MA@numbers=latn", 120, "120"},
        {"ar_MA@numbers=arab", 1204, "\u0661\u066C\u0662\u0660\u0664"},
        {"ar_MA@numbers=arab", 21600, "\u0662\u0661\u066C\u0666\u0660\u0660"},
        {"ar@numbers=arab", -1000, "-\u0661\u066C\u0660\u0660\u0660"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Interface::count(c.number, c.locale), c.count) << c.locale << " " << c.number;
        Interface::setLocale([&c] { return std::string(c.locale); });
        // A right-to-left sentence sets a signed number apart.
        const bool apart = c.number < 0 && std::string_view(c.locale).starts_with("ar");
        const auto shown = [apart](const std::string& number) {
            return apart ? "\u2068" + number + "\u2069" : number;
        };
        EXPECT_EQ(L("%lld", {c.number}), shown(c.count)) << c.locale << " " << c.number;
        const std::string plain = Interface::digits(std::to_string(c.number));
        EXPECT_EQ(L("%lld", {LocalizedArgument::ungrouped(c.number)}), shown(plain)) << c.locale;
    }
    // The count in a translated sentence, beside a year that stays whole.
    Interface::setLocale([] { return std::string("fr_FR"); });
    EXPECT_EQ(L("Q%lld %lld", {4, LocalizedArgument::ungrouped(2026)}), "T4 2026");
    EXPECT_NE(L("%lld documents", {1204}).find("1\u00A0204"), std::string::npos);
}

// In a right-to-left sentence each text put in keeps its own order: "+2"
// or "*.hostpoint.ch" would otherwise be drawn "2+" and "hostpoint.ch.*".
TEST_F(LocalizedTest, values_are_set_apart_in_a_right_to_left_sentence) {
    const struct {
        const char* locale;
        LocalizedArgument value;
        const char* filled;
    } cases[] = {
        {"ar_MA", std::string("+2"), "[\u2068+2\u2069]"},
        {"ar", std::string("*.hostpoint.ch"), "[\u2068*.hostpoint.ch\u2069]"},
        {"ar_MA", -5, "[\u2068-5\u2069]"},
        {"ar_MA@numbers=arab", -5, "[\u2068-\u0665\u2069]"},
        {"ar_MA", 5, "[5]"},
        // A plain number keeps its order in any line; one with a sign does not.
        {"ar_MA", std::string("21\u00A0600,00"), "[21\u00A0600,00]"},
        {"ar_MA", std::string("+21\u00A0600,00"), "[\u2068+21\u00A0600,00\u2069]"},
        {"ar_MA", std::string("2026-10-001"), "[\u20682026-10-001\u2069]"},
        {"ar_MA", std::string(), "[]"},
        // Arabic words keep their order among Arabic words.
        {"ar_MA", std::string("\u0623\u0633\u0641\u0644 \u0627\u0644\u064A\u0645\u064A\u0646"),
         "[\u0623\u0633\u0641\u0644 \u0627\u0644\u064A\u0645\u064A\u0646]"},
        {"ar_MA", std::string("21 \u0623\u0643\u062A\u0648\u0628\u0631"),
         "[21 \u0623\u0643\u062A\u0648\u0628\u0631]"},
        // Groups apart by a plain space would be drawn the other way round.
        {"ar_MA", std::string("21 600"), "[\u206821 600\u2069]"},
        {"ar_MA", std::string("50%"), "[\u206850%\u2069]"},
        // Set apart already, by the caller's own choice of direction; two
        // pieces set apart apart from each other are not one.
        {"ar_MA", std::string("\u2066J / K\u2069"), "[\u2066J / K\u2069]"},
        {"ar_MA", std::string("\u2066J\u2069 / \u2066K\u2069"),
         "[\u2068\u2066J\u2069 / \u2066K\u2069\u2069]"},
        // An isolate ends at a line break: a value over lines goes in as it is.
        {"ar_MA", std::string("a\nb"), "[a\nb]"},
        {"fr_FR", std::string("+2"), "[+2]"},
        {"en", -5, "[-5]"},
    };
    for (const auto& c : cases) {
        Interface::setLocale([&c] { return std::string(c.locale); });
        EXPECT_EQ(L("[%@]", {c.value}), c.filled) << c.locale;
        EXPECT_EQ(Interface::leftToRight("J / K"),
                  std::string(c.locale).starts_with("ar") ? "\u2066J / K\u2069" : "J / K");
        // Set apart once, however often it is asked.
        EXPECT_EQ(Interface::leftToRight(Interface::leftToRight("J / K")),
                  Interface::leftToRight("J / K"));
        EXPECT_EQ(Interface::isolated(Interface::isolated("+2")), Interface::isolated("+2"));
    }
    // The full stop after a value that ends in one is still left out.
    Interface::setLocale([] { return std::string("ar_MA"); });
    EXPECT_EQ(L("From %@.", {std::string("Enexis B.V.")}), "From \u2068Enexis B.V.\u2069");
}

TEST_F(LocalizedTest, the_locale_function_is_asked_anew_for_every_text) {
    std::atomic<int> calls = 0;
    std::atomic<bool> arabic = false;
    Interface::setLocale([&] {
        ++calls;
        return std::string(arabic ? "ar_MA" : "en");
    });
    EXPECT_EQ(Interface::locale(), "en");
    arabic = true;
    EXPECT_EQ(Interface::locale(), "ar_MA");

    auto entry = anyEntryOf("ar");
    if (!entry) {
        GTEST_SKIP() << "the Arabic catalog has no entries yet";
    }
    arabic = false;
    const int before = calls;
    EXPECT_EQ(L(entry->key), entry->key);
    arabic = true;
    EXPECT_EQ(L(entry->key), entry->translation);
    EXPECT_EQ(calls, before + 2);
}

TEST_F(LocalizedTest, texts_can_be_built_while_the_locale_function_is_replaced) {
    std::atomic<bool> stop = false;
    std::vector<std::thread> readers;
    std::atomic<int> wrong = 0;
    for (int t = 0; t < 3; ++t) {
        readers.emplace_back([&] {
            while (!stop) {
                wrong += L("Nothing translates %lld", {5}) != "Nothing translates 5";
            }
        });
    }
    for (int i = 0; i < 2000; ++i) {
        Interface::setLocale([i] { return std::string(i % 2 ? "fr" : "ar"); });
    }
    stop = true;
    for (auto& reader : readers) {
        reader.join();
    }
    EXPECT_EQ(wrong, 0);
}

TEST(LocalizedCatalog, reads_entries_strings_escapes_and_flags) {
    const std::string text = "# A translator's note\n"
                             "msgid \"\"\n"
                             "msgstr \"\"\n"
                             "\"Language: fr\\n\"\n"
                             "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                             "\n"
                             "#. Shown on the first screen\n"
                             "#: app/Start.qml:12\n"
                             "msgid \"Hello\"\n"
                             "msgstr \"Bonjour\"\n"
                             "\n"
                             "#. Two lines in the file, one text\n"
                             "msgid \"\"\n"
                             "\"Long \"\n"
                             "  \"text\"\n"
                             "msgstr \"Texte \" \t\n"
                             "\"long\"\n"
                             "\n"
                             "msgid \"Tab\\tquote\\\"back\\\\slash\\nline\\101\\x42\"\n"
                             "msgstr \"T\\t\\\"\\\\\\n\\101\\x042\\a\"\n"
                             "\n"
                             "#, fuzzy, c-format\n"
                             "msgid \"Unsure\"\n"
                             "msgstr \"Pas sûr\"\n"
                             "\n"
                             "msgid \"Untranslated\"\n"
                             "msgstr \"\"\n"
                             "\n"
                             "#, c-format\n"
                             "msgid \"Flagged but sure\"\r\n"
                             "msgstr \"Marqué mais sûr\"\r\n"
                             "#~ msgid \"Old\"\n"
                             "#~ msgstr \"Vieux\"\n"
                             "msgid \"Last\"\n"
                             "msgstr \"Dernier\"";
    const std::vector<Entry> expected = {
        {"Hello", "Bonjour", 9},
        {"Long text", "Texte long", 13},
        {"Tab\tquote\"back\\slash\nlineAB", "T\t\"\\\nAB\a", 19},
        {"Flagged but sure", "Marqué mais sûr", 30},
        {"Last", "Dernier", 34},
    };
    const auto entries = LocalizedCatalog::parse(text);
    ASSERT_EQ(entries.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(entries[i].key, expected[i].key);
        EXPECT_EQ(entries[i].translation, expected[i].translation);
        EXPECT_EQ(entries[i].line, expected[i].line) << expected[i].key;
    }
    EXPECT_TRUE(LocalizedCatalog::parse("").empty());
}

TEST(LocalizedCatalog, rejects_what_it_does_not_understand_with_the_line) {
    using Case = LocalizedCatalogError::Case;
    struct Bad {
        const char* text;
        Case errorCase;
        std::size_t line;
    } cases[] = {
        {"msgid \"a\"\nmsgstr \"b\"\nmsgid \"a\"\nmsgstr \"c\"\n", Case::duplicateKey, 3},
        {"msgid \"a\"\n\nmsgstr \"b\"\n", Case::missingTranslation, 1},
        {"msgid \"a\"\n", Case::missingTranslation, 1},
        {"msgid \"a\"\nmsgid \"b\"\nmsgstr \"c\"\n", Case::missingTranslation, 1},
        {"msgid \"a\"\n#. late\nmsgstr \"b\"\n", Case::missingTranslation, 1},
        {"msgstr \"b\"\n", Case::malformedLine, 1},
        {"\"floating\"\n", Case::malformedLine, 1},
        {"msgid a\nmsgstr \"b\"\n", Case::malformedString, 1},
        {"msgid \"a\nmsgstr \"b\"\n", Case::malformedString, 1},
        {"msgid \"a\" \"b\"\nmsgstr \"c\"\n", Case::malformedString, 1},
        {"msgid \"a\" x\nmsgstr \"c\"\n", Case::malformedString, 1},
        {"msgid \"a\\\"\nmsgstr \"c\"\n", Case::malformedString, 1},
        {"msgid \"\\q\"\nmsgstr \"c\"\n", Case::malformedString, 1},
        {"msgid \"\\x\"\nmsgstr \"c\"\n", Case::malformedString, 1},
        {"msgid \"a\"\nmsgstr \"\\777\"\n", Case::malformedString, 2},
        {"msgid \"a\"\nmsgstr \"\\x100\"\n", Case::malformedString, 2},
        {"msgid \"a\"\nmsgstr \"\\0\"\n", Case::malformedString, 2},
        {"msgid \"a\"\nmsgstr \"\\?\"\n", Case::malformedString, 2},
        {"msgid \"a\"\nmsgstr \"\xC3\"\n", Case::invalidUtf8, 1},
        {"msgid \"\\303\"\nmsgstr \"c\"\n", Case::invalidUtf8, 1},
        {"msgctxt \"menu\"\nmsgid \"a\"\nmsgstr \"b\"\n", Case::unsupportedKeyword, 1},
        // Plural forms: a rule in the header, as many forms as it names, in order.
        {"msgid \"a\"\nmsgid_plural \"as\"\nmsgstr[0] \"b\"\n", Case::pluralForms, 1},
        {"msgid \"\"\nmsgstr \"Plural-Forms: nplurals=2; plural=n>1;\\n\"\n\n"
         "msgid \"a\"\nmsgid_plural \"as\"\nmsgstr[0] \"b\"\n",
         Case::pluralForms, 4},
        {"msgid \"\"\nmsgstr \"Plural-Forms: nplurals=1; plural=n>;\\n\"\n\n"
         "msgid \"a\"\nmsgid_plural \"as\"\nmsgstr[0] \"b\"\n",
         Case::pluralForms, 4},
        {"msgid \"a\"\nmsgid_plural \"as\"\nmsgstr[1] \"b\"\n", Case::pluralForms, 3},
        {"msgid \"a\"\nmsgid_plural \"as\"\nmsgstr \"b\"\n", Case::malformedLine, 3},
        {"msgid \"a\"\nmsgstr[0] \"b\"\n", Case::malformedLine, 2},
        {"msgid \"a\"\nmsgid_plural \"as\"\n", Case::missingTranslation, 1},
        {"msgid \"as\"\nmsgstr \"b\"\nmsgid \"a\"\nmsgid_plural \"as\"\nmsgstr[0] \"c\"\n",
         Case::duplicateKey, 3},
        {"msgid \"a\"\nmsgstr \"b\"\nmsgstrx \"c\"\n", Case::malformedLine, 3},
        {"msgid \"a\"\nmsgstr \"b\"\n\"c\"\nwhat\n", Case::malformedLine, 4},
    };
    for (const auto& c : cases) {
        try {
            LocalizedCatalog::parse(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const LocalizedCatalogError& error) {
            EXPECT_EQ(error.errorCase(), c.errorCase) << c.text;
            EXPECT_EQ(error.line(), c.line) << c.text;
        }
    }
}

} // namespace localized_test
} // namespace rz
