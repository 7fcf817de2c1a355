/*
 * Searches a document's lines for a term by comparing folded characters, then maps each match back
 * to the words it touches for a box and an excerpt. Matching uses folded text, while the excerpt
 * is cut from the line as written, so the word index links the two. A match never runs over a
 * line's end.
 */
#include "ledger/FindInDocument.h"

#include "core/SearchFold.h"
#include "ocr/UnicodeText.h"

#include <algorithm>
#include <unicode/uchar.h>

namespace rz {
namespace {

constexpr std::size_t contextLength = 60;
constexpr std::size_t contextLead = 25;
constexpr std::string_view ellipsis = "…";

bool isWhitespaceCharacter(std::string_view character) {
    // The first code point decides for the whole character, so a CR LF pair counts as one white
    // space.
    return u_isUWhiteSpace(firstScalar(character));
}

// The folded text as characters, every run of white space (line breaks
// included) made one space and none at either end.
std::vector<std::string> foldedCharacters(std::string_view text) {
    const std::string folded = SearchFold::fold(text);
    std::vector<std::string> out;
    bool pendingSpace = false;
    for (const std::string_view character : characters(folded)) {
        if (isWhitespaceCharacter(character)) {
            // Leading space is dropped because nothing precedes it, and trailing space because no
            // character follows to release it: "  a \n b " becomes "a", " ", "b".
            pendingSpace = !out.empty();
            continue;
        }
        if (pendingSpace) {
            out.emplace_back(" ");
            pendingSpace = false;
        }
        out.emplace_back(character);
    }
    return out;
}

// A word's half-open range in the folded line; the joining spaces belong to no span.
struct WordSpan {
    std::size_t start = 0;
    std::size_t end = 0;
    Box box;
};

} // namespace

std::vector<FindInDocument::Hit>
FindInDocument::find(std::string_view term, const TextDocument& document, std::int64_t limit) {
    std::vector<Hit> hits;
    const auto needle = foldedCharacters(term);
    if (needle.empty() || limit < 1) {
        return hits;
    }
    for (const auto& page : document.pages) {
        for (const auto& line : page.lines()) {
            // A line without word data is searched as one word with the line's own box.
            const std::vector<TextWord> lineAsWord{TextWord{line.text, line.conf, line.bbox}};
            const auto& words = line.words.empty() ? lineAsWord : line.words;
            std::vector<std::string> folded;
            std::vector<WordSpan> spans;
            for (const auto& word : words) {
                if (!folded.empty()) {
                    folded.emplace_back(" ");
                }
                WordSpan span{folded.size(), 0, word.bbox};
                for (auto& character : foldedCharacters(word.text)) {
                    folded.push_back(std::move(character));
                }
                span.end = folded.size();
                spans.push_back(span);
            }
            std::size_t start = 0;
            while (start + needle.size() <= folded.size()) {
                if (!std::equal(needle.begin(), needle.end(),
                                folded.begin() + static_cast<std::ptrdiff_t>(start))) {
                    ++start;
                    continue;
                }
                const std::size_t end = start + needle.size();
                std::optional<Box> box;
                std::optional<std::size_t> firstWord;
                for (std::size_t i = 0; i < spans.size(); ++i) {
                    const auto& span = spans[i];
                    // For "Total due" the spans are 0 to 5 and 6 to 9. The term "l d" covers 4 to
                    // 7, touches both, and gets the union of their boxes. Words that fold to
                    // nothing are skipped.
                    if (span.start == span.end || !(span.start < end && start < span.end)) {
                        continue;
                    }
                    box = box ? box->union_(span.box) : span.box;
                    if (!firstWord && !line.words.empty()) {
                        firstWord = i;
                    }
                }
                hits.push_back(Hit{page.index, box.value_or(line.bbox),
                                   context(line.text, firstWord, line.words)});
                if (static_cast<std::int64_t>(hits.size()) >= limit) {
                    return hits;
                }
                // Resuming after the match keeps hits apart: "aa" in "aaaa" is found at 0 and 2,
                // not at 1.
                start = end;
            }
        }
    }
    return hits;
}

std::string FindInDocument::context(std::string_view lineText, std::optional<std::size_t> wordIndex,
                                    const std::vector<TextWord>& words) {
    const std::string_view trimmed = withoutSpacesAndTabsAtEnds(lineText);
    const auto shown = characters(trimmed);
    if (shown.size() <= contextLength) {
        return std::string(trimmed);
    }
    std::size_t offset = 0;
    if (wordIndex) {
        std::string before;
        for (std::size_t i = 0; i < *wordIndex && i < words.size(); ++i) {
            before += (i == 0 ? "" : " ") + words[i].text;
        }
        // Estimates where the hit word starts by joining the words before it with single spaces;
        // without a word index the excerpt begins at the line's start.
        offset = characterCount(before);
    }
    const std::size_t latest = shown.size() - contextLength;
    // In a line of 100 characters, a word at 50 gives a start of 25, cut at both ends. A word at
    // 90 would give 65 but is held to 40, so the excerpt still has its full 60 characters.
    const std::size_t start = std::min(latest, offset > contextLead ? offset - contextLead : 0);
    std::string text(start > 0 ? ellipsis : "");
    for (std::size_t i = start; i < start + contextLength; ++i) {
        text += shown[i];
    }
    if (start + contextLength < shown.size()) {
        text += ellipsis;
    }
    return text;
}

} // namespace rz
