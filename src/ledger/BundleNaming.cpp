/*
 * Builds the file name of an original from its ledger number, vendor, date and extension.
 * vendorSlug takes the vendor through fixed steps: parentheses out, letters to ASCII, split into
 * words, legal forms off the end, then joined with hyphens and cut to length. originalFileName
 * filters the extension separately and joins the parts with underscores. A slug holds just ASCII
 * letters, digits and hyphens, so it never contains an underscore.
 */
#include "ledger/BundleNaming.h"

#include "ocr/UnicodeText.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>
#include <vector>

namespace rz {
namespace {

// Counted in bytes, which equals characters because the slug is pure ASCII.
constexpr std::size_t slugLength = 40;

// Every "(" with a ")" after it, up to that ")", becomes one space.
std::string withoutParentheses(std::string_view name) {
    std::string out;
    std::size_t position = 0;
    while (position < name.size()) {
        const std::size_t open = name.find('(', position);
        // A missing "(" passes its npos on to close, so one test ends the loop for both cases. An
        // unclosed "(" stays in the text with all that follows it.
        const std::size_t close = open == std::string_view::npos ? open : name.find(')', open + 1);
        if (close == std::string_view::npos) {
            out.append(name.substr(position));
            break;
        }
        out.append(name.substr(position, open - position));
        out += ' ';
        position = close + 1;
    }
    return out;
}

// "Any-Latin; Latin-ASCII" is costly to build; one instance serves every
// caller, one at a time. It leaves ASCII as it is and costs more than the
// rest of a file name to run, so names in plain ASCII, most of them, skip it.
std::optional<std::string> transliterated(const std::string& text) {
    // The cast is needed where char is signed: bytes from 0x80 up would be negative there and pass
    // as ASCII.
    if (std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        return text;
    }
    // Built on the first call with non-ASCII text. A failed build is kept as null and not tried
    // again, so later calls with such text return absent too.
    static std::mutex mutex;
    static std::unique_ptr<icu::Transliterator> transform = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> made(
            icu::Transliterator::createInstance("Any-Latin; Latin-ASCII", UTRANS_FORWARD, status));
        return U_FAILURE(status) ? nullptr : std::move(made);
    }();
    if (!transform) {
        return std::nullopt;
    }
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
    {
        // Only the use of the shared transform needs the lock; converting to and from UTF-16 works
        // on local data.
        const std::lock_guard lock(mutex);
        transform->transliterate(unicode);
    }
    std::string out;
    unicode.toUTF8String(out);
    return out;
}

// Splits at Unicode white space, so a no-break space separates words as well.
std::vector<std::string> whitespaceSeparatedWords(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t offset = 0;
    while (offset < length) {
        const std::int32_t start = offset;
        UChar32 scalar;
        U8_NEXT(bytes, offset, length, scalar);
        // U8_NEXT moves offset past the character and gives a negative scalar for malformed UTF-8;
        // those bytes stay in the word as they are.
        if (scalar >= 0 && u_isUWhiteSpace(scalar)) {
            if (!word.empty()) {
                words.push_back(std::move(word));
                word.clear();
            }
            continue;
        }
        word.append(
            text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(offset - start)));
    }
    if (!word.empty()) {
        words.push_back(std::move(word));
    }
    return words;
}

// The whole word is compared in lower case, punctuation included, so entries of legalForms must be
// lower case and "ltd." differs from "ltd".
bool isLegalForm(const std::string& word) {
    const std::string lower = lowerCased(word);
    return std::ranges::find(BundleNaming::legalForms, lower) != BundleNaming::legalForms.end();
}

bool isAsciiLetterOrDigit(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Characters that would make a file name reach outside its folder, or that
// no file name should carry.
bool unsafeInExtension(UChar32 scalar) {
    return scalar < 0 || scalar == '/' || scalar == '\\' || u_charType(scalar) == U_CONTROL_CHAR;
}

} // namespace

std::string BundleNaming::vendorSlug(std::string_view name) {
    const std::string plain = withoutParentheses(name);
    // If the transform is not available, the untouched text goes on, and its non-ASCII bytes act
    // as separators below: "Müller" gives "M-ller" instead of "Muller".
    const std::string latin = transliterated(plain).value_or(plain);
    auto words = whitespaceSeparatedWords(latin);
    // The first word is always kept, so a name made up of legal forms alone still yields a slug.
    while (words.size() > 1 && isLegalForm(words.back())) {
        words.pop_back();
    }
    std::string slug;
    std::string piece;
    // Adds the collected piece with a hyphen before it unless it is the first. Empty pieces are
    // ignored, so a run of separators gives one hyphen: "A & B" becomes "A-B".
    const auto endPiece = [&] {
        if (!piece.empty()) {
            slug += (slug.empty() ? "" : "-") + piece;
            piece.clear();
        }
    };
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0) {
            endPiece();
        }
        for (const char c : words[i]) {
            if (isAsciiLetterOrDigit(c)) {
                piece += c;
            } else {
                endPiece();
            }
        }
    }
    endPiece();
    if (slug.size() > slugLength) {
        slug.resize(slugLength);
        // The cut can fall just behind a hyphen: 39 letters, a hyphen and more text are cut to 40
        // characters and end up as the 39 letters.
        while (!slug.empty() && slug.back() == '-') {
            slug.pop_back();
        }
    }
    // Reached with nothing left when the name is empty or holds no character that becomes an ASCII
    // letter or digit.
    return slug.empty() ? "Unknown" : slug;
}

std::string BundleNaming::originalFileName(std::string_view ledgerNo, std::string_view vendor,
                                           LocalDate docDate, std::string_view fileExtension,
                                           bool isVoid) {
    // Filtering whole characters, not bytes, lets other non-ASCII letters through intact, while
    // malformed bytes are dropped.
    std::string safe;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(fileExtension.data());
    const auto length = static_cast<std::int32_t>(fileExtension.size());
    std::int32_t offset = 0;
    while (offset < length) {
        const std::int32_t start = offset;
        UChar32 scalar;
        U8_NEXT(bytes, offset, length, scalar);
        if (!unsafeInExtension(scalar)) {
            safe.append(fileExtension.substr(static_cast<std::size_t>(start),
                                             static_cast<std::size_t>(offset - start)));
        }
    }
    std::string extension = lowerCased(safe);
    // Dots are trimmed at both ends after the filtering, so ".PDF" gives "pdf", while a dot
    // inside, as in "tar.gz", stays.
    const std::size_t first = extension.find_first_not_of('.');
    extension = first == std::string::npos
                    ? std::string()
                    : extension.substr(first, extension.find_last_not_of('.') - first + 1);
    // Number 7 from Acme with extension PDF gives 7_Acme_, the ISO date and .pdf, with VOID_ in
    // front when it is void.
    return (isVoid ? "VOID_" : "") + std::string(ledgerNo) + "_" + vendorSlug(vendor) + "_" +
           docDate.iso() + "." + extension;
}

} // namespace rz
