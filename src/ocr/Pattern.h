#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <unicode/uversion.h>
#include <vector>

U_NAMESPACE_BEGIN
class RegexPattern;
U_NAMESPACE_END

namespace rz {

// A half-open range of byte offsets into a UTF-8 text. Every range the text
// parsers report (word ranges, matches, tokens) is one of these, measured in
// the text of the same line.
struct TextRange {
    std::size_t start = 0;
    std::size_t end = 0;

    bool empty() const { return start >= end; }
    std::size_t length() const { return empty() ? 0 : end - start; }
    // Both ranges are non-empty and each starts before the other ends.
    bool overlaps(const TextRange& other) const {
        return !empty() && !other.empty() && start < other.end && other.start < end;
    }
    std::string_view of(std::string_view text) const { return text.substr(start, length()); }

    bool operator==(const TextRange&) const = default;
};

// One match: the whole range, and one entry per group counted from 0 (entry 0
// is the whole match again); a group that took no part in the match is absent.
struct PatternMatch {
    TextRange range;
    std::vector<std::optional<TextRange>> groups;

    // The group's text in the text searched; empty for a group that took no
    // part in the match or that the pattern does not have.
    std::string_view groupText(std::size_t group, std::string_view text) const {
        return group < groups.size() && groups[group] ? groups[group]->of(text)
                                                      : std::string_view();
    }

    bool operator==(const PatternMatch&) const = default;
};

// A regular expression in ICU's syntax (look-behind, \p{L}, \b, \d for any
// decimal digit), compiled once and then shared read-only by every thread:
// each search makes its own matcher. The parsers hold their patterns as
// function-local statics, so the first use compiles them safely even when
// several threads ask at once. A pattern text that does not compile is a
// programming error and stops the program.
class Pattern {
public:
    enum class Matching { caseInsensitive, caseSensitive };

    explicit Pattern(std::string_view pattern, Matching matching = Matching::caseInsensitive);
    ~Pattern();
    Pattern(const Pattern&) = delete;

    // The pattern of this text, compiled on its first use and kept for the
    // life of the program: for patterns a caller assembles from the program's
    // own fixed vocabularies, which would otherwise be compiled on every call.
    // Never for texts that come from outside, which would grow the cache.
    static const Pattern& shared(std::string_view pattern,
                                 Matching matching = Matching::caseInsensitive);
    Pattern& operator=(const Pattern&) = delete;

    // Every match over the whole text, in text order. Text that is not valid
    // UTF-8 is read with U+FFFD in place of each malformed sequence; the
    // ranges stay byte offsets into `text`.
    std::vector<PatternMatch> ranges(std::string_view text) const;
    // The first match, if any.
    std::optional<PatternMatch> first(std::string_view text) const;
    bool foundIn(std::string_view text) const { return first(text).has_value(); }

private:
    std::vector<PatternMatch> search(std::string_view text, bool firstOnly) const;

    std::unique_ptr<icu::RegexPattern> compiled_;
};

} // namespace rz
