/*
 * Checks the text folding used for search: case, accents, width, Arabic letter variants and digits
 * are brought to one form, so that different spellings compare equal. Tables of inputs and results
 * fix the rules. Two tests compare the shorter ways through fold for ASCII and Arabic text with
 * the full one, which an added é brings into play. Others cover broken UTF-8, very long texts,
 * several threads at once, and the removal of the Arabic article from a token.
 */
#include "core/SearchFold.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace rz {
namespace search_fold_test {

using SearchFold::fold;
using SearchFold::withoutArticle;

// Encodes one scalar by hand: the first byte tells the length, and each further byte carries six
// bits. U+00E9 gives 0xC0 | 3 = C3 and 0x80 | 0x29 = A9. Surrogates and values past U+10FFFF are
// not checked for, so callers must not pass them.
std::string utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // Three bytes, carrying 4, 6 and 6 bits: U+2019 becomes E2 80 99.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

TEST(SearchFold, fold_gives_the_documented_results) {
    struct Case {
        const char* input;
        const char* output;
    } cases[] = {
        {"", ""},
        {"Élan", "elan"},
        {"Straße", "strasse"},
        {"ŒUVRE", "oeuvre"},
        {"L'Oréal", "loreal"},
        {"O’Brien", "obrien"},
        {"Ｆａｃｔｕｒｅ", "facture"},
        {"٢٠٢٤", "2024"},
        {"۱۲۳", "123"},
        {"أحمد", "احمد"},
        {"مدرسة", "مدرسه"},
        {"مستشفى", "مستشفي"},
        {"كتـــاب", "كتاب"},
        {"كِتَابٌ", "كتاب"},
        {"a-b  c", "a-b  c"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fold(c.input), c.output) << c.input;
    }
}

TEST(SearchFold, every_scalar_rule_applies_on_its_own) {
    // Each scalar between two letters, so that nothing else in the text can
    // hide a rule that does not fire.
    struct Rule {
        // Both ends are included; a rule for a single scalar has the same value twice.
        char32_t first;
        char32_t last;
        const char* output; // nullptr: the scalar maps to the digit of its offset
    } rules[] = {
        {0x0640, 0x0640, ""},   {0x064B, 0x0652, ""},      {0x0670, 0x0670, ""},
        {0x0653, 0x0655, ""},   {0x0300, 0x036F, ""},      {0x0622, 0x0623, "ا"},
        {0x0625, 0x0625, "ا"},  {0x0671, 0x0671, "ا"},     {0x0629, 0x0629, "ه"},
        {0x0649, 0x0649, "ي"},  {0x0660, 0x0669, nullptr}, {0x06F0, 0x06F9, nullptr},
        {0x00DF, 0x00DF, "ss"}, {0x00E6, 0x00E6, "ae"},    {0x0153, 0x0153, "oe"},
        {0x0027, 0x0027, ""},   {0x02BC, 0x02BC, ""},      {0x2019, 0x2019, ""},
    };
    for (const auto& rule : rules) {
        for (char32_t c = rule.first; c <= rule.last; ++c) {
            // For the digit ranges the offset is the digit: U+0663 is 3 past U+0660, so '0' + 3
            // gives "3".
            std::string expected =
                rule.output ? rule.output : std::string(1, static_cast<char>('0' + c - rule.first));
            // The cast makes the message show the scalar as a hexadecimal number.
            EXPECT_EQ(fold("x" + utf8(c) + "y"), "x" + expected + "y") << std::hex << unsigned(c);
        }
    }
}

// One mark in the table does go: the closing quote ’ is U+2019, the same scalar as the apostrophe
// in O’Brien, while the opening ‘ stays.
TEST(SearchFold, leaves_other_letters_and_all_punctuation_alone) {
    struct Case {
        const char* input;
        const char* output;
    } cases[] = {
        {"ؤ ئ و ي", "ؤ ئ و ي"}, // waw and yeh with hamza are letters of their own
        {"ا ب ه ي", "ا ب ه ي"},
        {"  a.b,c;d:e!f?g(h)[i]{j}-k_l/m\\n\t\n ", "  a.b,c;d:e!f?g(h)[i]{j}-k_l/m\\n\t\n "},
        {"« € 5 % » “quoted” ‘single’", "« € 5 % » “quoted” ‘single"},
        {"123 ½ ²", "123 ½ ²"},
        {"ı", "ı"}, // dotless i is a letter, not an i with a mark
        {"한국어", "한국어"},
        {"日本語", "日本語"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fold(c.input), c.output) << c.input;
    }
}

// Several results are easy to break. A capital sigma at the end of a word becomes σ and not the
// final ς, and ﬁ splits into two letters while ǅ stays a single one. The half-width ﾊﾞ loses its
// voicing mark like any other accent.
TEST(SearchFold, folds_case_diacritics_and_width_in_every_script_it_meets) {
    struct Case {
        const char* input;
        const char* output;
    } cases[] = {
        {"ÀÁÂÃÄÅ àáâãäå", "aaaaaa aaaaaa"},
        {"ÇçÑñÿŸ", "ccnnyy"},
        {"ÉTÉ Hôtel Noël", "ete hotel noel"},
        {"İstanbul", "istanbul"},
        {"ΆΛΦΑ ΟΔΟΣ", "αλφα οδοσ"},
        {"ЁЛКА й", "елка и"},
        {"ǅ ﬁn", "ǆ fin"},
        {"ＡＢＣ０１２！", "abc012!"},
        {"ｶﾀｶﾅ", "カタカナ"},
        {"ﾊﾞ", "ハ"},
        {"\u3000", " "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fold(c.input), c.output) << c.input;
    }
}

TEST(SearchFold, decomposed_input_folds_like_composed_input) {
    EXPECT_EQ(fold("E\u0301le\u0300ve"), fold("Élève"));
    EXPECT_EQ(fold("\u1112\u1161\u11AB"), fold("한")); // Hangul syllable spelled in jamo
    // Alef followed by a separate hamza above (U+0654) and the single letter أ both end as a bare
    // alef.
    EXPECT_EQ(fold("\u0627\u0654\u062D\u0645\u062F"), fold("أحمد"));
}

TEST(SearchFold, ascii_shortcut_agrees_with_the_full_folding) {
    // A trailing é sends the same ASCII character through the full folding.
    for (int c = 0; c < 0x80; ++c) {
        // Built with a length, so that character 0 gives a text of one character and not an empty
        // one.
        std::string ascii(1, static_cast<char>(c));
        // The é itself folds to "e", which is why that letter is added on the right. For an
        // apostrophe both sides are just "e".
        EXPECT_EQ(fold(ascii + "é"), fold(ascii) + "e") << c;
    }
}

TEST(SearchFold, arabic_shortcut_agrees_with_the_full_folding) {
    // Every scalar the shortcut takes, alone, after the article, between
    // ASCII and next to its neighbours; a trailing é sends the same text
    // through the full folding.
    std::vector<std::string> texts;
    for (char32_t c = 0x0600; c <= 0x06FF; ++c) {
        texts.push_back(utf8(c));
        // Alef and lam before the scalar and teh marbuta after it, so the text holds another
        // letter that folding changes.
        texts.push_back("\u0627\u0644" + utf8(c) + "\u0629");
        texts.push_back("A'" + utf8(c) + "9Z");
        // At U+0600 the scalar stands in for its own predecessor, which would lie outside the
        // block. At U+06FF the successor is U+0700, so that text leaves the block on purpose of
        // the neighbour check.
        texts.push_back(utf8(c) + utf8(c + 1) + utf8(c == 0x0600 ? c : c - 1));
    }
    texts.push_back("\u0627\u0654\u062D\u0645\u062F\u0640\u064E\u0661\u0669");
    for (const auto& text : texts) {
        EXPECT_EQ(fold(text + "é"), fold(text) + "e") << text;
    }
    EXPECT_EQ(fold("\u0623\u062D\u0645\u062F\u0629 \u0662\u0660"), "\u0627\u062D\u0645\u062F\u0647 20");
}

TEST(SearchFold, ill_formed_utf8_reads_as_replacement_characters) {
    // The literal is split because a B right after \xFF would be read as one more hexadecimal
    // digit. The length of 4 counts A, FF, B and C3. Each broken byte becomes U+FFFD, and the
    // letters around them are still folded.
    EXPECT_EQ(fold(std::string("A\xFF"
                               "B\xC3",
                               4)),
              "a\uFFFDb\uFFFD");
    // E2 80 begins a sequence of three bytes that É cuts short: the two bytes together give one
    // replacement, and É is still read whole.
    EXPECT_EQ(fold(std::string("\xE2\x80", 2) + "É"), "\uFFFDe");
    // A zero byte is an ordinary character and does not end the text.
    EXPECT_EQ(fold(std::string("a\0B", 3)), std::string("a\0b", 3));
}

TEST(SearchFold, long_texts_fold_in_full) {
    std::string mixed;
    std::string mixedFolded;
    // Input and expected result grow by the same phrase, so any piece lost, doubled or cut inside
    // a character makes them differ.
    while (mixed.size() < 3'000'000) {
        mixed += "Élan L'Oréal ٢٠٢٤ ";
        mixedFolded += "elan loreal 2024 ";
    }
    EXPECT_EQ(fold(mixed), mixedFolded);

    std::string noAscii;
    // É takes two bytes, so 3,000,002 bytes go in and 1,500,001 come out, with no ASCII character
    // anywhere to break the text at.
    for (int i = 0; i < 1'500'001; ++i) {
        noAscii += "É";
    }
    EXPECT_EQ(fold(noAscii), std::string(1'500'001, 'e'));
}

TEST(SearchFold, threads_fold_at_the_same_time) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Straße", "strasse"}, {"كِتَابٌ", "كتاب"}, {"ＦａｃｔｕｒｅÉ", "facturee"}};
    std::vector<std::thread> threads;
    // One counter for each thread. They are separate ints, so the threads can write to them
    // without a lock.
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        // `t` is captured by value, because the loop goes on changing it while the thread runs.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                // Starting at a different case in each thread makes them fold different texts at
                // about the same time, so shared working memory would show up as wrong results.
                const auto& [input, output] = cases[(i + t) % cases.size()];
                failures[t] += fold(input) != output;
            }
        });
    }
    for (auto& thread : threads) {
        // The counters may be read only after every thread has ended.
        thread.join();
    }
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

TEST(SearchFold, without_article_drops_the_article_before_two_or_more_characters) {
    struct Case {
        const char* token;
        // Empty when there is no article at the start or when fewer than two characters would
        // remain: الما gives ما, but الم gives nothing. The tokens are written as fold leaves
        // them, apart from those that carry marks on purpose.
        std::optional<std::string> result;
    } cases[] = {
        {"القاهره", "قاهره"},
        {"الماء", "ماء"},
        {"الما", "ما"},
        {"الم", std::nullopt},
        {"ال", std::nullopt},
        {"", std::nullopt},
        {"بالعربي", std::nullopt},
        // Characters, not scalars: e and its accent are one character.
        {"ال"
         "e\u0301",
         std::nullopt},
        {"ال"
         "e\u0301x",
         "e\u0301x"},
        // A lam carrying a mark is not the article's lam.
        {"ال\u0652كتاب", std::nullopt},
        {"الك\u0652", std::nullopt},
        {"الك\u0652ت", "ك\u0652ت"},
        {"الكت\u0650", "كت\u0650"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(withoutArticle(c.token), c.result) << c.token;
    }
}

} // namespace search_fold_test
} // namespace rz
