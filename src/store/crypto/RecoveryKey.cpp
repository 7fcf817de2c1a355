/*
 * Turns 32 bytes of entropy into 24 list words, and typed text back into the same words. Both
 * directions share one set of tables, built from the word list on first use and kept until the
 * program ends. The constructor cuts the entropy and its checksum into word positions; fromTyped
 * finds the positions of the typed words, packs them into bytes again and compares the checksum
 * before it makes a key. Typed text that does not fit raises a Failure, whereas a faulty word list
 * aborts the program.
 */
#include "store/crypto/RecoveryKey.h"

#include "core/Localized.h"
#include "store/crypto/CryptographyError.h"
#include "store/crypto/RecoveryWordList.h"
#include "store/crypto/SymmetricKey.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <openssl/crypto.h>
#include <openssl/sha.h>
#include <ostream>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unordered_map>

namespace rz {
namespace {

constexpr std::size_t listSize = 2048;
// 2,048 is 2 to the power of 11, so any 11-bit value is a valid list position. 24 words of 11 bits
// make 264 bits: 256 of entropy and 8 of checksum.
constexpr std::size_t bitsPerWord = 11;
constexpr std::size_t prefixLength = 4;
constexpr std::size_t gridCellWidth = 16;

// A fault of the build, not of anything a person did: the program stops.
[[noreturn]] void stop(const char* message) {
    std::fprintf(stderr, "%s\n", message);
    std::abort();
}

// OPENSSL_cleanse is used because a compiler may drop a plain memset on memory that is about to be
// freed. The string keeps its length and then holds zero bytes.
void cleanse(std::string& text) {
    OPENSSL_cleanse(text.data(), text.size());
}

template <std::size_t size>
void cleanse(std::array<std::uint8_t, size>& bytes) {
    OPENSSL_cleanse(bytes.data(), bytes.size());
}

bool isListNewline(UChar32 c) {
    return c == 0x0A || c == 0x0B || c == 0x0C || c == 0x0D || c == 0x85 || c == 0x2028 ||
           c == 0x2029;
}

// The list text cut at every kind of newline, empty pieces dropped, nothing
// else trimmed.
std::vector<std::string> splitList(std::string_view text) {
    const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    // fromUTF8 replaces what is not UTF-8 with U+FFFD; the list has none.
    if (unicode.indexOf(static_cast<UChar32>(0xFFFD)) >= 0) {
        stop("recovery word list missing from the Store bundle");
    }
    std::vector<std::string> words;
    icu::UnicodeString word;
    for (std::int32_t i = 0; i < unicode.length(); i = unicode.moveIndex32(i, 1)) {
        const UChar32 c = unicode.char32At(i);
        if (isListNewline(c)) {
            // A CR LF pair ends the word at CR and finds nothing collected at LF, so it adds no
            // empty word.
            if (!word.isEmpty()) {
                words.emplace_back();
                word.toUTF8String(words.back());
                word.remove();
            }
        } else {
            word.append(c);
        }
    }
    // The last word is still open here when the text does not end in a newline.
    if (!word.isEmpty()) {
        words.emplace_back();
        word.toUTF8String(words.back());
    }
    return words;
}

// The first `count` user-perceived characters of a word, or absent when it
// has fewer.
std::optional<std::string> firstCharacters(const std::string& word, std::size_t count) {
    const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(word);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> characters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) {
        stop("character boundaries are unavailable");
    }
    characters->setText(unicode);
    // first() returns 0 and each next() returns the end of one more character, so an accent
    // combined with its letter is never cut off. With a count of 4, "abandon" ends at 4 and gives
    // "aban", while "zoo" reaches DONE on the fourth step and gives nothing.
    std::int32_t end = characters->first();
    for (std::size_t i = 0; i < count; ++i) {
        end = characters->next();
        if (end == icu::BreakIterator::DONE) {
            return std::nullopt;
        }
    }
    std::string prefix;
    unicode.tempSubString(0, end).toUTF8String(prefix);
    return prefix;
}

struct Tables {
    std::vector<std::string> words;
    std::unordered_map<std::string, std::size_t> index;
    std::unordered_map<std::string, std::size_t> prefixIndex;
};

// The static is initialized once, even when several threads make the first call, and is only read
// afterwards.
const Tables& tables() {
    static const Tables built = [] {
        Tables result;
        result.words = splitList(RecoveryWordList::text());
        // This check must come before the loop, which reads listSize entries without looking at
        // the vector's size again.
        if (result.words.size() != listSize) {
            stop("recovery word list missing from the Store bundle");
        }
        for (std::size_t position = 0; position < listSize; ++position) {
            const std::string& word = result.words[position];
            // A word of fewer than four characters is entered whole. Typed text must match such a
            // word exactly, because positionOf looks up prefixes of exactly four characters.
            const std::string prefix = firstCharacters(word, prefixLength).value_or(word);
            // emplace reports false when the text is already there. Unique prefixes are what let
            // positionOf resolve a shortened or misspelled word to one position.
            if (!result.index.emplace(word, position).second ||
                !result.prefixIndex.emplace(prefix, position).second) {
                stop("the recovery word list holds a word or a four-letter beginning twice");
            }
        }
        return result;
    }();
    return built;
}

bool isWordSeparator(UChar32 c) {
    return u_isUWhiteSpace(c) || c == ',' || c == '-';
}

// The typed text lower-cased (locale-independent) and cut into words.
std::vector<std::string> typedWords(std::string_view typed) {
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(
        icu::StringPiece(typed.data(), static_cast<std::int32_t>(typed.size())));
    text.toLower(icu::Locale::getRoot());
    std::vector<std::string> words;
    std::int32_t start = 0;
    const auto flush = [&](std::int32_t end) {
        // Neighbouring separators leave an empty range, which is skipped: "one, two - three" gives
        // three words.
        if (end > start) {
            words.emplace_back();
            text.tempSubStringBetween(start, end).toUTF8String(words.back());
        }
    };
    for (std::int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
        if (isWordSeparator(text.char32At(i))) {
            flush(i);
            start = text.moveIndex32(i, 1);
        }
    }
    flush(text.length());
    // The copy ICU kept is overwritten before it is freed.
    text.setTo(static_cast<UChar>(0), text.length());
    return words;
}

// The exact spelling goes first, then the first four characters, so a slip after the fourth is
// forgiven: with "abandon" in the list, "abandom" is found through "aban". A word resolved wrongly
// this way is left for the checksum in fromTyped to catch.
std::size_t positionOf(const std::string& word) {
    const Tables& list = tables();
    if (const auto found = list.index.find(word); found != list.index.end()) {
        return found->second;
    }
    if (const std::optional<std::string> prefix = firstCharacters(word, prefixLength)) {
        if (const auto found = list.prefixIndex.find(*prefix); found != list.prefixIndex.end()) {
            return found->second;
        }
    }
    throw RecoveryKey::Failure::unknownWord(word);
}

std::uint8_t checksumOf(std::span<const std::uint8_t, RecoveryKey::entropySize> entropy) {
    std::array<std::uint8_t, SHA256_DIGEST_LENGTH> digest{};
    SHA256(entropy.data(), entropy.size(), digest.data());
    const std::uint8_t first = digest[0];
    // The digest is derived from the entropy, so the rest of it is wiped once the first byte is
    // taken.
    cleanse(digest);
    return first;
}

std::size_t utf8Length(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) {
        // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so "é", two bytes
        // long, counts as one.
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

// A text padded with spaces, or cut, to `width` characters.
std::string fitted(std::string text, std::size_t width) {
    std::size_t length = utf8Length(text);
    if (length < width) {
        text.append(width - length, ' ');
        return text;
    }
    std::size_t bytes = 0;
    // The loop stops at the first byte of the character after the last one kept, so a multi-byte
    // character is never split. A text of exactly the right width runs to its end and is left as
    // it was.
    for (std::size_t kept = 0; bytes < text.size(); ++bytes) {
        if ((static_cast<unsigned char>(text[bytes]) & 0xC0) != 0x80 && kept++ == width) {
            break;
        }
    }
    text.resize(bytes);
    return text;
}

} // namespace

// The message given to the base class never contains the typed word, which may be close to a real
// one of the key; it is kept in word_ and appears in description().
RecoveryKey::Failure::Failure(Case errorCase, std::int64_t found, std::string word)
    : Error(errorCase == Case::wrongCount    ? "recovery key: wrong number of words"
            : errorCase == Case::unknownWord ? "recovery key: a word is not in the list"
                                             : "recovery key: checksum does not match"),
      case_(errorCase), found_(found), word_(std::move(word)) {}

RecoveryKey::Failure RecoveryKey::Failure::wrongCount(std::int64_t found) {
    return Failure(Case::wrongCount, found, {});
}

RecoveryKey::Failure RecoveryKey::Failure::unknownWord(std::string word) {
    return Failure(Case::unknownWord, 0, std::move(word));
}

RecoveryKey::Failure RecoveryKey::Failure::checksum() {
    return Failure(Case::checksum, 0, {});
}

std::string RecoveryKey::Failure::description() const {
    switch (case_) {
    case Case::wrongCount:
        return L("A recovery key has 24 words; this has %lld.", {static_cast<long long>(found_)});
    case Case::unknownWord:
        return L("“%@” isn't one of the recovery key words. Check the spelling.", {word_});
    case Case::checksum:
        break;
    }
    return L("These words aren't a recovery key: one is probably wrong or out of order.");
}

bool RecoveryKey::Failure::operator==(const Failure& other) const {
    return case_ == other.case_ && found_ == other.found_ && word_ == other.word_;
}

std::optional<std::string> RecoveryKey::Failure::errorCaseName() const {
    switch (case_) {
    case Case::wrongCount:
        return "wrongCount";
    case Case::unknownWord:
        return "unknownWord";
    case Case::checksum:
        break;
    }
    return std::nullopt;
}

// Word i takes bits 11·i to 11·i+10, counted from the top bit of the first byte. Word 1 therefore
// takes the low 5 bits of byte 1 and the high 6 bits of byte 2, and the last word holds the final
// 3 bits of entropy followed by the 8 bits of checksum.
RecoveryKey::RecoveryKey(std::span<const std::uint8_t, entropySize> entropy) {
    std::array<std::uint8_t, entropySize + 1> bits{};
    std::copy(entropy.begin(), entropy.end(), bits.begin());
    bits[entropySize] = checksumOf(entropy);
    const std::vector<std::string>& list = wordList();
    // Without the reservation the vector would reallocate as it grows, which can leave characters
    // of short strings behind in freed memory.
    words_.reserve(wordCount);
    for (std::size_t i = 0; i < wordCount; ++i) {
        std::size_t value = 0;
        for (std::size_t bit = i * bitsPerWord; bit < (i + 1) * bitsPerWord; ++bit) {
            // Bit 11, for instance, lies in byte 1 and is shifted down by 4.
            value = (value << 1) | ((bits[bit / 8] >> (7 - bit % 8)) & 1u);
        }
        words_.push_back(list[value]);
    }
    cleanse(bits);
}

RecoveryKey& RecoveryKey::operator=(const RecoveryKey& other) {
    // Without this test, assigning a key to itself would wipe its words. The old words are
    // overwritten first because the vector assignment may free or reuse their storage.
    if (this != &other) {
        for (std::string& word : words_) {
            cleanse(word);
        }
        words_ = other.words_;
    }
    return *this;
}

RecoveryKey& RecoveryKey::operator=(RecoveryKey&& other) {
    if (this != &other) {
        for (std::string& word : words_) {
            cleanse(word);
        }
        words_ = std::move(other.words_);
    }
    return *this;
}

RecoveryKey::~RecoveryKey() {
    for (std::string& word : words_) {
        cleanse(word);
    }
}

RecoveryKey RecoveryKey::generate() {
    const SymmetricKey entropy = SymmetricKey::generate();
    return RecoveryKey(entropy.bytes());
}

RecoveryKey RecoveryKey::fromTyped(std::string_view typed) {
    std::vector<std::string> typedList = typedWords(typed);
    // The destructor also runs when a Failure is thrown below. The wiper is declared after
    // typedList, so it is destroyed first and the strings still exist when it overwrites them.
    struct WipeTyped {
        std::vector<std::string>& words;
        ~WipeTyped() {
            for (std::string& word : words) {
                cleanse(word);
            }
        }
    } wipeTyped{typedList};
    // The count is checked before any lookup, so 23 words with a misspelling among them report
    // wrongCount. The loops below also rely on there being exactly 24 entries.
    if (typedList.size() != wordCount) {
        throw Failure::wrongCount(static_cast<std::int64_t>(typedList.size()));
    }

    std::array<std::size_t, wordCount> positions{};
    for (std::size_t i = 0; i < wordCount; ++i) {
        positions[i] = positionOf(typedList[i]);
    }
    // The reverse of the constructor's packing; the bytes must start at zero because bits are only
    // OR-ed in. If the first word has position 3, its two low bits are bits 9 and 10 of the whole,
    // which sets 0x60 in byte 1.
    std::array<std::uint8_t, entropySize + 1> bytes{};
    for (std::size_t i = 0; i < wordCount; ++i) {
        for (std::size_t b = 0; b < bitsPerWord; ++b) {
            const std::size_t bit = i * bitsPerWord + b;
            const auto value =
                static_cast<std::uint8_t>((positions[i] >> (bitsPerWord - 1 - b)) & 1u);
            bytes[bit / 8] = static_cast<std::uint8_t>(bytes[bit / 8] | (value << (7 - bit % 8)));
        }
    }
    // The comparison has to happen before the bytes are wiped. One byte of checksum lets about 1
    // in 256 random choices of list words through, so a match is strong evidence but no proof.
    const bool checksumMatches =
        checksumOf(std::span<const std::uint8_t, entropySize>(bytes.data(), entropySize)) ==
        bytes[entropySize];
    cleanse(bytes);
    if (!checksumMatches) {
        positions.fill(0);
        throw Failure::checksum();
    }

    RecoveryKey key;
    key.words_.reserve(wordCount);
    // The words come from the list, not from the typed text, so a key typed with shortened words
    // compares equal to the original.
    for (const std::size_t position : positions) {
        key.words_.push_back(tables().words[position]);
    }
    positions.fill(0);
    return key;
}

std::string RecoveryKey::grid() const {
    std::string text;
    constexpr std::size_t rows = 6;
    for (std::size_t row = 0; row < rows; ++row) {
        if (row > 0) {
            text += '\n';
        }
        // The number is column · 6 + row + 1, so the first line shows 1, 7, 13 and 19. The size
        // test keeps a key whose words have been moved away from being read past its end.
        for (std::size_t column = 0; column * rows + row < words_.size() && column < 4; ++column) {
            const std::size_t number = column * rows + row + 1;
            char label[8];
            std::snprintf(label, sizeof label, "%2zu. ", number);
            // The label takes 4 of the 16 characters, which leaves 12 for the word and the gap
            // after it.
            std::string cell = fitted(label + words_[number - 1], gridCellWidth);
            text += cell;
            cleanse(cell);
        }
    }
    return text;
}

std::string RecoveryKey::description() const {
    return "RecoveryKey(…)";
}

const std::vector<std::string>& RecoveryKey::wordList() {
    return tables().words;
}

std::ostream& operator<<(std::ostream& stream, const RecoveryKey& key) {
    return stream << key.description();
}

} // namespace rz
