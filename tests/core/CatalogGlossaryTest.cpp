#include "core/Localized.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <unicode/regex.h>
#include <unicode/unistr.h>
#include <vector>

namespace rz {
namespace catalog_glossary_test {

// One idea of the glossary (i18n/glossary.txt) and its words.
struct Term {
    std::string name;
    std::map<std::string, std::string> lines; // "en", "except", "fr", "fr never", …
};

std::vector<Term> readGlossary() {
    std::ifstream file(std::filesystem::path(RZ_SOURCE_DIR) / "i18n" / "glossary.txt");
    EXPECT_TRUE(file) << "i18n/glossary.txt";
    std::vector<Term> terms;
    for (std::string line; std::getline(file, line);) {
        if (line.empty() || line.front() == '#') {
            continue;
        }
        if (line.front() != ' ') {
            terms.push_back({line, {}});
            continue;
        }
        const std::size_t colon = line.find(": ");
        const std::size_t start = line.find_first_not_of(' ');
        EXPECT_FALSE(terms.empty() || colon == std::string::npos) << line;
        if (!terms.empty() && colon != std::string::npos) {
            terms.back().lines[line.substr(start, colon - start)] = line.substr(colon + 2);
        }
    }
    return terms;
}

// A case-insensitive pattern of the glossary, compiled once.
class Pattern {
public:
    explicit Pattern(const std::string& text) {
        if (text.empty()) {
            return;
        }
        UErrorCode status = U_ZERO_ERROR;
        pattern_.reset(icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(text),
                                                  UREGEX_CASE_INSENSITIVE, status));
        EXPECT_TRUE(U_SUCCESS(status)) << text << ": " << u_errorName(status);
        if (U_FAILURE(status)) {
            pattern_.reset();
        }
    }
    bool given() const { return pattern_ != nullptr; }
    // The first match in `text`, empty when none.
    std::string found(const std::string& text) const {
        if (!pattern_) {
            return {};
        }
        UErrorCode status = U_ZERO_ERROR;
        const icu::UnicodeString subject = icu::UnicodeString::fromUTF8(text);
        std::unique_ptr<icu::RegexMatcher> matcher(pattern_->matcher(subject, status));
        if (U_FAILURE(status) || !matcher->find()) {
            return {};
        }
        std::string match;
        matcher->group(status).toUTF8String(match);
        return match.empty() ? std::string(" ") : match;
    }

private:
    std::unique_ptr<icu::RegexPattern> pattern_;
};

// A translation as the glossary reads it: without Arabic vowel marks and
// elongation, which do not change the word.
std::string withoutVowelMarks(const std::string& text) {
    icu::UnicodeString written = icu::UnicodeString::fromUTF8(text);
    icu::UnicodeString out;
    for (int32_t at = 0; at < written.length(); ++at) {
        const char16_t c = written.charAt(at);
        if (!((c >= 0x064B && c <= 0x0652) || c == 0x0670 || c == 0x0640)) {
            out.append(c);
        }
    }
    std::string bytes;
    out.toUTF8String(bytes);
    return bytes;
}

struct CompiledTerm {
    std::string name;
    Pattern english, except, word, never;
};

// Every translation of an entry that names one of the glossary's ideas names
// it with the language's word, and never with a word the glossary refuses
// for it: the store is one thing on every screen, voiding is not
// cancelling.
TEST(CatalogGlossary, translations_name_each_idea_with_its_one_word) {
    const std::vector<Term> terms = readGlossary();
    ASSERT_FALSE(terms.empty());
    for (const auto& catalog : LocalizedCatalog::builtIn()) {
        const std::string language(catalog.language);
        // English is the words the glossary's ideas are found by.
        if (language == "en") {
            continue;
        }
        std::vector<CompiledTerm> compiled;
        for (const Term& term : terms) {
            const auto line = [&](const std::string& key) {
                const auto found = term.lines.find(key);
                return found == term.lines.end() ? std::string() : found->second;
            };
            compiled.push_back({term.name, Pattern(line("en")), Pattern(line("except")),
                                Pattern(line(language)), Pattern(line(language + " never"))});
            EXPECT_TRUE(compiled.back().english.given()) << term.name << " has no English words";
        }
        for (const auto& entry : LocalizedCatalog::parse(catalog.poText)) {
            const std::string english = entry.singular.empty() ? entry.key : entry.singular;
            std::vector<std::string> translations = entry.forms;
            if (translations.empty()) {
                translations.push_back(entry.translation);
            }
            std::vector<const CompiledTerm*> named;
            for (const CompiledTerm& term : compiled) {
                if (!term.english.found(english).empty() && term.except.found(english).empty()) {
                    named.push_back(&term);
                }
            }
            for (const CompiledTerm* term : named) {
                for (const std::string& written : translations) {
                    const std::string read = withoutVowelMarks(written);
                    EXPECT_TRUE(!term->word.given() || !term->word.found(read).empty())
                        << language << ".po line " << entry.line << ": \"" << written
                        << "\" does not name " << term->name << " as the glossary says";
                    const std::string refused = term->never.found(read);
                    if (refused.empty()) {
                        continue;
                    }
                    // The word of another idea the entry names is its own.
                    const bool another = std::any_of(named.begin(), named.end(), [&](auto* other) {
                        return other != term && !other->word.found(refused).empty();
                    });
                    EXPECT_TRUE(another)
                        << language << ".po line " << entry.line << ": \"" << written << "\" calls "
                        << term->name << " \"" << refused << "\"";
                }
            }
        }
    }
}

} // namespace catalog_glossary_test
} // namespace rz
