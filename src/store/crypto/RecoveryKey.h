#pragma once

#include "core/Error.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

// The 24 words that reopen a store on a computer without its key-encryption
// key: 256 bits of entropy and an 8-bit checksum (the first byte of its
// SHA-256), 11 bits a word, in the mnemonic encoding of BIP-39. The words
// joined by single spaces are the scrypt password of the recovery seal.
// The words are wiped from memory when a key goes, and no text meant for
// logs or descriptions shows any of them.
class RecoveryKey {
public:
    static constexpr std::size_t wordCount = 24;
    static constexpr std::size_t entropySize = 32;

    class Failure : public Error {
    public:
        enum class Case { wrongCount, unknownWord, checksum };

        static Failure wrongCount(std::int64_t found);
        static Failure unknownWord(std::string word);
        static Failure checksum();

        Case errorCase() const { return case_; }
        // The number of words found (wrongCount), 0 otherwise.
        std::int64_t found() const { return found_; }
        // The typed word, lower-cased (unknownWord), empty otherwise.
        const std::string& word() const { return word_; }
        // The sentence shown to the user, through L.
        std::string description() const;

        bool operator==(const Failure& other) const;
        std::string errorDomain() const override { return "Store.RecoveryKey.Failure"; }
        std::int64_t errorNumber() const override { return static_cast<std::int64_t>(case_); }
        std::optional<std::string> errorCaseName() const override;

    private:
        Failure(Case errorCase, std::int64_t found, std::string word);

        Case case_;
        std::int64_t found_ = 0;
        std::string word_;
    };

    // The words of 32 bytes of entropy.
    explicit RecoveryKey(std::span<const std::uint8_t, entropySize> entropy);
    RecoveryKey(const RecoveryKey& other) = default;
    RecoveryKey(RecoveryKey&& other) = default;
    RecoveryKey& operator=(const RecoveryKey& other);
    RecoveryKey& operator=(RecoveryKey&& other);
    ~RecoveryKey();

    // A key from 32 fresh random bytes. Throws CryptographyError when the
    // random generator fails.
    static RecoveryKey generate();

    // The key from text as a person typed or pasted it: case is ignored;
    // white space, "," and "-" separate words; a word not in the list
    // resolves through its first four letters. Throws Failure.
    static RecoveryKey fromTyped(std::string_view typed);

    // The 24 list words, in order.
    const std::vector<std::string>& words() const { return words_; }

    // Six lines of four 16-character cells, numbers running down the columns:
    // the form a person writes down or prints.
    std::string grid() const;

    // "RecoveryKey(…)": safe for logs, it shows none of the words.
    std::string description() const;

    bool operator==(const RecoveryKey& other) const { return words_ == other.words_; }

    // The 2,048 words, the word at position k standing for the value k.
    static const std::vector<std::string>& wordList();

private:
    RecoveryKey() = default;

    std::vector<std::string> words_;
};

// Writes the description, so that test failures and logs stay free of words.
std::ostream& operator<<(std::ostream& stream, const RecoveryKey& key);

} // namespace rz
