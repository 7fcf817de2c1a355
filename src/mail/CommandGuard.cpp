/*
 * Decides from the text of a command line alone whether it may be sent, and throws if not. The
 * line is split at blanks to find its verb, the verb is looked up in a fixed set, and the whole
 * line is then searched for fetch items that would mark a message as seen. Doubt in the pattern
 * matching counts as refusal. The refusal carries the redacted line, so a password in a LOGIN line
 * does not travel with the error.
 */
#include "mail/CommandGuard.h"

#include "mail/IMAPError.h"
#include "mail/MailText.h"

#include <cstdlib>
#include <memory>
#include <unicode/locid.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>
#include <vector>

namespace rz::CommandGuard {
namespace {

// The words are views into the line, which must outlive them. Runs of blanks yield no empty words,
// so "a1  NOOP" still has its verb at index 1.
std::vector<std::string_view> blankSeparatedWords(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t start = 0;
    while (start < line.size()) {
        const std::size_t end = std::min(line.find(' ', start), line.size());
        if (end > start) {
            words.push_back(line.substr(start, end - start));
        }
        start = end + 1;
    }
    return words;
}

const icu::RegexPattern& guardPattern(int which) {
    // Compiled once, on first use, and then shared; each check makes its own matcher. Pattern 0
    // finds "BODY[" but not "BODY.PEEK[", where the bracket does not follow BODY directly. Pattern
    // 1 finds RFC822 and RFC822.TEXT, while its lookahead lets RFC822.SIZE and RFC822.HEADER pass.
    static const std::unique_ptr<icu::RegexPattern> patterns[2] = {
        [] {
            UErrorCode status = U_ZERO_ERROR;
            UParseError error;
            std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(
                icu::UnicodeString::fromUTF8(R"((?<!\.)BODY\[)"), 0, error, status));
            if (U_FAILURE(status)) {
                std::abort(); // a fixed pattern of this file: only a broken build gets here
            }
            return compiled;
        }(),
        [] {
            UErrorCode status = U_ZERO_ERROR;
            UParseError error;
            std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(
                icu::UnicodeString::fromUTF8(R"(\bRFC822(\.TEXT)?(?![\w.]))"), 0, error, status));
            if (U_FAILURE(status)) {
                std::abort();
            }
            return compiled;
        }(),
    };
    return *patterns[which];
}

// A matcher that cannot be made counts as a match: the line is refused.
bool guardMatches(int which, const icu::UnicodeString& text) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(guardPattern(which).matcher(text, status));
    if (U_FAILURE(status) || !matcher) {
        return true;
    }
    const bool found = matcher->find(status);
    return U_FAILURE(status) || found;
}

bool guardRefuses(std::string_view line) {
    std::string_view rest = line;
    if (rest.empty()) {
        return false;
    }
    // Only one line end is taken off, so "a1 NOOP\r\n\r\n" keeps one and is refused below.
    if (rest.size() >= 2 && rest.substr(rest.size() - 2) == "\r\n") {
        rest.remove_suffix(2);
    }
    if (rest.empty()) {
        return false;
    }
    // A line break inside would let a second command ride along unchecked. The explicit length 3
    // is needed because the leading NUL would otherwise end the string at once.
    if (rest.find_first_of(std::string_view("\0\r\n", 3)) != std::string_view::npos) {
        return true;
    }
    const std::vector<std::string_view> words = blankSeparatedWords(rest);
    std::string verb;
    if (words.empty()) {
        return true;
    }
    // DONE, which ends IDLE, is sent without a tag, so it is the one command accepted as a single
    // word.
    if (words.size() == 1) {
        if (MailText::asciiUpper(words[0]) != "DONE") {
            return true;
        }
        verb = "DONE";
    } else {
        verb = MailText::asciiUpper(words[1]);
        // UID is judged with the command it prefixes: "a1 uid fetch 7 FLAGS" gives "UID FETCH",
        // which is listed, while "UID STORE" is not. A bare "a1 UID" stays "UID" and is refused
        // too.
        if (verb == "UID" && words.size() > 2) {
            verb += " " + MailText::asciiUpper(words[2]);
        }
    }
    if (!allowed().contains(verb) || verb == "SELECT") {
        return true;
    }
    // The patterns are written in capitals, so the text is raised to match. The root locale keeps
    // this independent of the user's language; Turkish rules would turn "i" into a dotted capital.
    icu::UnicodeString upper = icu::UnicodeString::fromUTF8(
        icu::StringPiece(rest.data(), static_cast<int32_t>(rest.size())));
    upper.toUpper(icu::Locale::getRoot());
    return guardMatches(0, upper) || guardMatches(1, upper);
}

// Forwards, the line end must start at the given offset; backwards, it must finish there. The
// length is set only on success, and CR LF counts as two ends, one per call.
bool isLineEnd(std::string_view text, std::size_t at, bool backwards, std::size_t& length) {
    // The newline characters: LF, VT, FF, CR, NEL, LINE SEPARATOR, PARAGRAPH SEPARATOR.
    static constexpr std::string_view ends[] = {"\n",       "\v",           "\f",          "\r",
                                                "\xC2\x85", "\xE2\x80\xA8", "\xE2\x80\xA9"};
    for (const std::string_view end : ends) {
        const bool matches =
            backwards ? at >= end.size() && text.substr(at - end.size(), end.size()) == end
                      : text.substr(at, end.size()) == end;
        if (matches) {
            length = end.size();
            return true;
        }
    }
    return false;
}

} // namespace

const std::set<std::string, std::less<>>& allowed() {
    // Entries are in capitals with a single blank inside, the form the lookup builds.
    static const std::set<std::string, std::less<>> verbs = {
        "CAPABILITY", "NOOP",      "LOGOUT", "STARTTLS", "AUTHENTICATE", "LOGIN",     "ENABLE",
        "ID",         "NAMESPACE", "LIST",   "LSUB",     "STATUS",       "SELECT",    "EXAMINE",
        "UNSELECT",   "CLOSE",     "IDLE",   "DONE",     "FETCH",        "UID FETCH", "SEARCH",
        "UID SEARCH", "SORT",      "THREAD", "COMPRESS"};
    return verbs;
}

void check(std::string_view line) {
    if (guardRefuses(line)) {
        throw IMAPError::forbidden(redact(line));
    }
}

bool carriesCredentials(std::string_view line) {
    const std::vector<std::string_view> words = blankSeparatedWords(line);
    // With just a tag and a verb there is nothing to hide.
    if (words.size() < 3) {
        return false;
    }
    const std::string verb = MailText::asciiUpper(words[1]);
    return verb == "LOGIN" || verb == "AUTHENTICATE";
}

std::string redact(std::string_view line) {
    if (carriesCredentials(line)) {
        const std::vector<std::string_view> words = blankSeparatedWords(line);
        // "a1 LOGIN user secret" becomes "a1 LOGIN …"; the last bytes are the ellipsis in UTF-8.
        return std::string(words[0]) + " " + std::string(words[1]) + " \xE2\x80\xA6";
    }
    std::size_t start = 0;
    std::size_t end = line.size();
    std::size_t length = 0;
    while (start < end && isLineEnd(line, start, false, length)) {
        start += length;
    }
    while (end > start && isLineEnd(line, end, true, length)) {
        end -= length;
    }
    return std::string(line.substr(start, end - start));
}

} // namespace rz::CommandGuard
