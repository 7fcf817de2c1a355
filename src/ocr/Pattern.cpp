/*
 * Compiles ICU regular expressions and reports their matches as byte ranges of the searched UTF-8
 * text. The constructor compiles once, and each search then builds its own matcher from that
 * result, so searching changes nothing in the Pattern. ranges() and first() differ only in the
 * flag that tells search() to stop after one match. shared() adds a process-wide cache guarded by
 * a mutex.
 */
#include "ocr/Pattern.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <unicode/localpointer.h>
#include <unicode/regex.h>
#include <unicode/utext.h>

namespace rz {

Pattern::Pattern(std::string_view pattern, Matching matching) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    const uint32_t flags = matching == Matching::caseInsensitive ? UREGEX_CASE_INSENSITIVE : 0;
    compiled_.reset(
        icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(icu::StringPiece(
                                       pattern.data(), static_cast<int32_t>(pattern.size()))),
                                   flags, parseError, status));
    // Ending the program here lets search() use compiled_ without a null check.
    if (U_FAILURE(status) || !compiled_) {
        std::fprintf(stderr, "pattern does not compile (%s at offset %d): %.*s\n",
                     u_errorName(status), static_cast<int>(parseError.offset),
                     static_cast<int>(pattern.size()), pattern.data());
        std::abort();
    }
}

Pattern::~Pattern() = default;

const Pattern& Pattern::shared(std::string_view pattern, Matching matching) {
    static std::mutex mutex;
    static std::map<std::pair<std::string, Matching>, std::unique_ptr<Pattern>, std::less<>>
        compiled;
    // Held during compilation too, so threads asking for the same new pattern compile it once, and
    // requests for other patterns wait meanwhile.
    const std::lock_guard lock(mutex);
    // The mode is part of the key: one text asked for in both modes gets two entries. Entries are
    // never removed, so the returned reference stays valid.
    auto& slot = compiled[{std::string(pattern), matching}];
    if (!slot) {
        slot = std::make_unique<Pattern>(pattern, matching);
    }
    return *slot;
}

std::vector<PatternMatch> Pattern::ranges(std::string_view text) const {
    return search(text, false);
}

std::optional<PatternMatch> Pattern::first(std::string_view text) const {
    auto found = search(text, true);
    if (found.empty()) {
        return std::nullopt;
    }
    return std::move(found.front());
}

// Runs over the UTF-8 bytes themselves, so ICU's native indexes are the byte
// offsets the callers work with. A matcher failure (ICU's own stack or memory
// limits) ends the search with the matches found so far.
std::vector<PatternMatch> Pattern::search(std::string_view text, bool firstOnly) const {
    std::vector<PatternMatch> found;
    UErrorCode status = U_ZERO_ERROR;
    icu::LocalUTextPointer input(
        utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status));
    std::unique_ptr<icu::RegexMatcher> matcher(compiled_->matcher(status));
    if (U_FAILURE(status) || !matcher) {
        return found;
    }
    matcher->reset(input.getAlias());
    const int32_t groupCount = matcher->groupCount();
    while (matcher->find(status) && U_SUCCESS(status)) {
        PatternMatch match;
        match.groups.reserve(static_cast<std::size_t>(groupCount) + 1);
        for (int32_t group = 0; group <= groupCount; ++group) {
            const int64_t start = matcher->start64(group, status);
            const int64_t end = matcher->end64(group, status);
            // A group that took no part has start -1. Searching "éac" for "a(b)?" gives 2..3 for
            // group 0, as é takes two bytes, and an absent entry for group 1, which keeps later
            // groups at their own index.
            if (U_FAILURE(status) || start < 0 || end < start) {
                match.groups.emplace_back(std::nullopt);
                // Cleared so that one group's error neither blanks the following groups nor ends
                // the outer loop.
                status = U_ZERO_ERROR;
                continue;
            }
            match.groups.emplace_back(
                TextRange{static_cast<std::size_t>(start), static_cast<std::size_t>(end)});
        }
        // Without a whole range there is nothing to report, and the dereference below needs one.
        if (!match.groups.front()) {
            break;
        }
        match.range = *match.groups.front();
        found.push_back(std::move(match));
        if (firstOnly) {
            break;
        }
    }
    return found;
}

} // namespace rz
