#include "core/Localized.h"

#include <gtest/gtest.h>
#include <string>
#include <unicode/ubidi.h>
#include <unicode/unistr.h>
#include <vector>

namespace rz {
namespace catalog_direction_test {

// `line` as a reader of a right-to-left screen sees it, left to right, with
// brackets drawn mirrored where the right-to-left order holds them; read by
// ICU's bidi, not the program's.
std::string seenLeftToRight(const std::string& line) {
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(line);
    UErrorCode status = U_ZERO_ERROR;
    UBiDi* bidi = ubidi_openSized(text.length(), 0, &status);
    ubidi_setPara(bidi, text.getBuffer(), text.length(), UBIDI_RTL, nullptr, &status);
    std::vector<UChar> seen(static_cast<std::size_t>(text.length()) * 2 + 1);
    const int32_t length =
        ubidi_writeReordered(bidi, seen.data(), static_cast<int32_t>(seen.size()),
                             UBIDI_DO_MIRRORING | UBIDI_REMOVE_BIDI_CONTROLS, &status);
    ubidi_close(bidi);
    EXPECT_TRUE(U_SUCCESS(status)) << line;
    std::string out;
    icu::UnicodeString(seen.data(), U_SUCCESS(status) ? length : 0).toUTF8String(out);
    return out;
}

// The Latin terms a translator typed into a line (a file's extension, a
// domain, a key, a product's name): runs of printable ASCII without spaces
// that hold a letter or a figure. A full stop or comma that ends the term
// ends the Arabic sentence, which is drawn at the sentence's left end, as it
// should be; so does a bracket opened or closed around Arabic words.
// Placeholders are filled with values set apart elsewhere.
std::vector<std::string> latinTerms(const std::string& line) {
    std::vector<std::string> terms;
    std::string term;
    auto close = [&] {
        // A bracket the term does not close belongs to the Arabic around it.
        for (bool trimmed = true; trimmed && !term.empty();) {
            trimmed = false;
            if (std::string_view(".,;:!?").find(term.back()) != std::string::npos ||
                (term.back() == ')' && term.find('(') == std::string::npos)) {
                term.pop_back();
                trimmed = true;
            } else if (term.front() == '(' && term.find(')') == std::string::npos) {
                term.erase(0, 1);
                trimmed = true;
            }
        }
        const bool named = term.find_first_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                              "0123456789") != std::string::npos;
        if (named && term.find('%') == std::string::npos) {
            terms.push_back(term);
        }
        term.clear();
    };
    for (const char c : line) {
        if (c > 0x20 && c < 0x7F) {
            term += c;
        } else {
            close();
        }
    }
    close();
    return terms;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    lines.push_back(text.substr(start));
    return lines;
}

TEST(CatalogDirection, the_reading_of_a_right_to_left_line_is_the_screens) {
    // A term that starts with a mark is drawn with the mark at its far end
    // unless it is set apart; one that starts with a letter keeps its order.
    EXPECT_EQ(seenLeftToRight("\u0627\u0633\u062A\u0648\u0631\u062F .p12"),
              "p12. \u062F\u0631\u0648\u062A\u0633\u0627");
    EXPECT_EQ(seenLeftToRight("\u0627\u0633\u062A\u0648\u0631\u062F \u2066.p12\u2069"),
              ".p12 \u062F\u0631\u0648\u062A\u0633\u0627");
    EXPECT_EQ(seenLeftToRight("\u0645\u0646 (PDF)"), "(PDF) \u0646\u0645");
    EXPECT_EQ(latinTerms("\u0645\u0646 (.p12)\u2026 Zudur. %@ +%lld (Ctrl+Z \u0645 993)."),
              (std::vector<std::string>{"(.p12)", "Zudur", "Ctrl+Z", "993"}));
}

TEST(CatalogDirection, latin_terms_in_arabic_translations_are_drawn_in_their_own_order) {
    std::size_t read = 0;
    for (const auto& catalog : LocalizedCatalog::builtIn()) {
        if (catalog.language != "ar") {
            continue;
        }
        for (const auto& entry : LocalizedCatalog::parse(catalog.poText)) {
            std::vector<std::string> translations = entry.forms;
            if (translations.empty()) {
                translations.push_back(entry.translation);
            }
            for (const auto& translation : translations) {
                for (const auto& line : linesOf(translation)) {
                    const std::string seen = seenLeftToRight(line);
                    for (const auto& term : latinTerms(line)) {
                        ++read;
                        EXPECT_NE(seen.find(term), std::string::npos)
                            << "\"" << term << "\" is drawn out of order in line " << entry.line
                            << " of the Arabic catalog: " << line << "\n  seen: " << seen;
                    }
                }
            }
        }
    }
    EXPECT_GT(read, 0u) << "no Arabic catalog or no Latin term in it";
}

} // namespace catalog_direction_test
} // namespace rz
