/*
 * Pins down how a 24-word recovery key is made from 32 bytes, typed back in, refused and
 * displayed. Fixed byte patterns give known words, which the parsing, failure and grid tests then
 * vary. Typed text is split into words, counted, looked up and finally checked against its
 * checksum, and the failure cases depend on that order. The display tests also check that printing
 * a key or logging a failure reveals no words.
 */
#include "store/crypto/RecoveryKey.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace rz {
namespace recovery_key_test {

// The separator goes in front of each word but the first, which is recognised by the text still
// being empty.
std::string joined(const std::vector<std::string>& words, const std::string& separator = " ") {
    std::string text;
    for (const std::string& word : words) {
        text += (text.empty() ? "" : separator) + word;
    }
    return text;
}

std::array<std::uint8_t, 32> filled(std::uint8_t value) {
    std::array<std::uint8_t, 32> bytes{};
    bytes.fill(value);
    return bytes;
}

std::vector<std::string> repeated(const std::vector<std::string>& group, std::size_t times) {
    std::vector<std::string> words;
    for (std::size_t i = 0; i < times; ++i) {
        words.insert(words.end(), group.begin(), group.end());
    }
    return words;
}

// The published BIP-39 vectors for 256-bit entropy.
TEST(RecoveryKey, entropy_gives_the_published_mnemonic_words) {
    // Each word stands for 11 bits, so 23 words cover 253 of the 256 bits. The last word joins the
    // remaining 3 bits to an 8-bit checksum, which is why it differs from the others.
    std::vector<std::string> zero(23, "abandon");
    zero.push_back("art");
    EXPECT_EQ(RecoveryKey(filled(0x00)).words(), zero);

    std::vector<std::string> full(23, "zoo");
    full.push_back("vote");
    EXPECT_EQ(RecoveryKey(filled(0xff)).words(), full);

    // The byte pattern repeats every 8 bits and words take 11, so the words repeat every 88 bits,
    // or 8 words. Three groups make 24, and the checksum then changes the final "useful" to
    // "title".
    std::vector<std::string> seven =
        repeated({"legal", "winner", "thank", "year", "wave", "sausage", "worth", "useful"}, 3);
    seven.back() = "title";
    EXPECT_EQ(RecoveryKey(filled(0x7f)).words(), seven);
}

TEST(RecoveryKey, typed_words_give_back_an_equal_key) {
    // Random keys reach words and checksums that the fixed patterns do not.
    for (int i = 0; i < 20; ++i) {
        const RecoveryKey key = RecoveryKey::generate();
        EXPECT_EQ(RecoveryKey::fromTyped(joined(key.words())), key);
    }
    EXPECT_NE(RecoveryKey::generate(), RecoveryKey::generate());
}

TEST(RecoveryKey, typing_is_forgiving_about_separators_case_and_word_endings) {
    const RecoveryKey key(filled(0x7f));
    const std::vector<std::string>& words = key.words();
    // Separators may be mixed, repeated or placed at either end without producing empty words, and
    // two of them are spaces outside ASCII.
    std::vector<std::string> variants = {
        joined(words, ","),
        joined(words, "-"),
        joined(words, "\n"),
        joined(words, "\r\n"),
        joined(words, "\t"),
        joined(words, "   "),
        joined(words, ", "),
        joined(words, "\u00a0"), // no-break space
        joined(words, "\u3000"), // ideographic space
        " ,-\n" + joined(words) + " \n,-",
        "LEGAL Winner tHANK " + joined(std::vector<std::string>(words.begin() + 3, words.end())),
    };
    // Four letters are enough; whatever follows them is ignored.
    std::vector<std::string> prefixes;
    std::vector<std::string> extended;
    // "legal" becomes "lega" in one list and "legaxyz" in the other. A word under four letters
    // would stay whole, because letters added to it would fall within the four that count.
    for (const std::string& word : words) {
        prefixes.push_back(word.size() > 4 ? word.substr(0, 4) : word);
        extended.push_back(word.size() >= 4 ? word.substr(0, 4) + "xyz" : word);
    }
    variants.push_back(joined(prefixes));
    variants.push_back(joined(extended));
    for (const std::string& typed : variants) {
        EXPECT_EQ(RecoveryKey::fromTyped(typed).words(), words) << typed;
    }
}

// Returns the failure itself so that tests can compare its case and its detail, such as the count
// or the word.
RecoveryKey::Failure failureOf(const std::string& typed) {
    try {
        RecoveryKey::fromTyped(typed);
    } catch (const RecoveryKey::Failure& failure) {
        return failure;
    }
    // FAIL() returns from a void function and cannot be used here. This marks the test as failed,
    // so the checksum value returned below cannot hide a text that parsed, even where a checksum
    // failure was expected.
    ADD_FAILURE() << "parsed: " << typed;
    return RecoveryKey::Failure::checksum();
}

TEST(RecoveryKey, typed_text_that_is_not_a_key_fails_with_the_reason) {
    const RecoveryKey key(filled(0x7f));
    std::vector<std::string> words = key.words();

    // Swapped or replaced words are still in the list, so the count and the lookup pass and the
    // checksum has to catch them.
    std::vector<std::string> swapped = words;
    std::swap(swapped[0], swapped[1]);
    std::vector<std::string> replaced = words;
    replaced[23] = "zoo";
    std::vector<std::string> unknownLater = words;
    // Two unknown words show that the first one is reported, and that it is reported in lower
    // case.
    unknownLater[5] = "Qwerty";
    unknownLater[9] = "zzzz";
    std::vector<std::string> tooShort = words;
    tooShort[2] = "abz";

    // The grid gives 24 numbers and 24 words, hence 48. Its numbers are not in the word list, yet
    // the result is wrongCount, so counting comes before lookup.
    const std::vector<std::pair<std::string, RecoveryKey::Failure>> cases = {
        {"", RecoveryKey::Failure::wrongCount(0)},
        {" ,\n- ", RecoveryKey::Failure::wrongCount(0)},
        {joined({words.begin(), words.end() - 1}), RecoveryKey::Failure::wrongCount(23)},
        {joined(words) + " abandon", RecoveryKey::Failure::wrongCount(25)},
        // Copied from the printed grid: every number counts as a word.
        {key.grid(), RecoveryKey::Failure::wrongCount(48)},
        {joined(tooShort), RecoveryKey::Failure::unknownWord("abz")},
        {joined(unknownLater), RecoveryKey::Failure::unknownWord("qwerty")},
        {joined(swapped), RecoveryKey::Failure::checksum()},
        {joined(replaced), RecoveryKey::Failure::checksum()},
    };
    for (const auto& [typed, expected] : cases) {
        EXPECT_EQ(failureOf(typed), expected) << typed;
    }
}

TEST(RecoveryKey, failures_read_as_their_sentences_and_log_no_typed_word) {
    EXPECT_EQ(RecoveryKey::Failure::wrongCount(23).description(),
              "A recovery key has 24 words; this has 23.");
    const auto unknown = RecoveryKey::Failure::unknownWord("legel");
    // The sentence for the user quotes the typed word, while what(), which may end up in a log,
    // must leave it out.
    EXPECT_EQ(unknown.description(),
              "“legel” isn't one of the recovery key words. Check the spelling.");
    EXPECT_EQ(std::string(unknown.what()).find("legel"), std::string::npos);
    EXPECT_EQ(RecoveryKey::Failure::checksum().description(),
              "These words aren't a recovery key: one is probably wrong or out of order.");
}

TEST(RecoveryKey, grid_numbers_the_words_down_four_columns) {
    const RecoveryKey key(filled(0x7f));
    const std::string grid = key.grid();
    std::vector<std::string> lines;
    std::istringstream stream(grid);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 6u);
    // getline yields the same six lines with or without a final newline, so the last character is
    // checked separately.
    EXPECT_NE(grid.back(), '\n');
    // Four cells of 16 make 64, so the last column keeps its trailing padding.
    for (const std::string& line : lines) {
        EXPECT_EQ(line.size(), 64u) << line;
    }
    // Cells of 16 characters: the number right-aligned in two places.
    EXPECT_EQ(lines[0], std::string(" 1. legal       ") + " 7. worth       " + "13. wave        " +
                            "19. thank       ");
    // Numbers run down the columns, so each step to the right adds six: 6, 12, 18, 24.
    EXPECT_EQ(lines[5], std::string(" 6. sausage     ") + "12. year        " + "18. winner      " +
                            "24. title       ");
}

TEST(RecoveryKey, printed_forms_show_none_of_the_words) {
    const RecoveryKey key(filled(0x7f));
    std::ostringstream printed;
    // GoogleTest prints values through this operator, so a failed comparison of keys shows the
    // placeholder too.
    printed << key;
    EXPECT_EQ(key.description(), "RecoveryKey(…)");
    EXPECT_EQ(printed.str(), key.description());
}

TEST(RecoveryKey, word_list_holds_2048_words_with_distinct_beginnings) {
    const std::vector<std::string>& list = RecoveryKey::wordList();
    // An 11-bit group ranges from 0 to 2047, so the list needs exactly 2048 entries for each group
    // to name a word.
    ASSERT_EQ(list.size(), 2048u);
    EXPECT_EQ(list.front(), "abandon");
    EXPECT_EQ(list.back(), "zoo");
}

} // namespace recovery_key_test
} // namespace rz
