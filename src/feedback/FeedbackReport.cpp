/*
 * Checks a feedback report before it goes out and turns it into the JSON text to send. problem()
 * returns the first failed check, while body() encodes the fields without checking them, so a
 * sender calls problem() first. Both take the message and the address through the same trimming,
 * so the text that was checked is the text that is sent. Trimming, counting and the address check
 * read UTF-8 through ICU.
 */
#include "feedback/FeedbackReport.h"

#include "core/Localized.h"

#include <nlohmann/json.hpp>
#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <memory>

namespace rz {

namespace {

constexpr auto feedbackMoments = rawTextCases<FeedbackMoment>({{FeedbackMoment::menu, "menu"}});

constexpr std::size_t longestEmail = 254;

// ICU's decoding macros give a negative value for malformed bytes. Those count as no space, so
// trimming stops at them and leaves them in the text.
bool isFeedbackSpace(UChar32 scalar) {
    return scalar >= 0 && u_isUWhiteSpace(scalar);
}

} // namespace

RZ_RAW_TEXT_CASES(FeedbackMoment, feedbackMoments);

FeedbackFailure::FeedbackFailure(FeedbackError error)
    : Error("feedback not sent"), error_(error) {}

std::string description(FeedbackError error) {
    switch (error) {
    case FeedbackError::empty:
        return L("Write a few words first.");
    case FeedbackError::tooLong:
        // The 5,000 is written out here, apart from maxMessage: change both together.
        return L("That's longer than 5,000 characters. Shorten it a little, or send it in two "
                 "parts.");
    case FeedbackError::badRating:
        return L("Choose a rating from 1 to 5, or none.");
    case FeedbackError::badEmail:
        return L("That email address doesn't look right. Leave it empty if you don't want a "
                 "reply.");
    case FeedbackError::unreachable:
        return L("Couldn't send it. Check your connection and try again, or use Help › Contact "
                 "Support.");
    case FeedbackError::busy:
        return L("Too many messages reached us today. Try again tomorrow, or use Help › Contact "
                 "Support.");
    case FeedbackError::notSetUp:
        return L("This copy of the program has no address to send feedback to. Write to us with "
                 "Help › Contact Support instead.");
    }
    return {};
}

// Walks inward from both ends one code point at a time, so a multi-byte space is removed whole.
// For two spaces, "hi" and a line feed, start stops at 2 and end at 4, which keeps "hi". When all
// is white space, start reaches the length, the second loop does not run and the result is empty.
std::string trimmedFeedbackText(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t start = 0;
    while (start < length) {
        std::int32_t next = start;
        UChar32 scalar = 0;
        U8_NEXT(bytes, next, length, scalar);
        if (!isFeedbackSpace(scalar)) {
            break;
        }
        start = next;
    }
    std::int32_t end = length;
    while (end > start) {
        std::int32_t previous = end;
        UChar32 scalar = 0;
        U8_PREV(bytes, start, previous, scalar);
        if (!isFeedbackSpace(scalar)) {
            break;
        }
        end = previous;
    }
    return std::string(text.substr(static_cast<std::size_t>(start),
                                   static_cast<std::size_t>(end - start)));
}

std::size_t feedbackCharacterCount(std::string_view text) {
    // The iterator refers to this string rather than copying it, so the string must outlive the
    // iterator.
    const icu::UnicodeString unicode =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> characters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !characters) {
        // Without the break rules every code point counts: never fewer than the truth.
        return static_cast<std::size_t>(unicode.countChar32());
    }
    characters->setText(unicode);
    std::size_t count = 0;
    // Each step is one boundary after the start: an "e" with a combining accent is two code points
    // but adds one, and empty text gives 0.
    for (auto at = characters->next(); at != icu::BreakIterator::DONE; at = characters->next()) {
        ++count;
    }
    return count;
}

std::optional<std::string> FeedbackReport::trimmedEmail() const {
    if (!email) {
        return std::nullopt;
    }
    std::string trimmed = trimmedFeedbackText(*email);
    if (trimmed.empty()) {
        return std::nullopt;
    }
    return trimmed;
}

bool FeedbackReport::looksLikeEmail(std::string_view text) {
    if (feedbackCharacterCount(text) > longestEmail) {
        return false;
    }
    const auto at = text.find('@');
    if (at == std::string_view::npos || at == 0 || text.find('@', at + 1) != std::string_view::npos) {
        return false;
    }
    const std::string_view domain = text.substr(at + 1);
    const auto dot = domain.rfind('.');
    if (dot == std::string_view::npos || dot == 0 ||
        feedbackCharacterCount(domain.substr(dot + 1)) < 2) {
        return false;
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    for (std::int32_t i = 0; i < length;) {
        UChar32 scalar = 0;
        U8_NEXT(bytes, i, length, scalar);
        // Malformed UTF-8 is refused here too, which keeps it from reaching the JSON writer
        // through the address.
        if (scalar < 0 || isFeedbackSpace(scalar)) {
            return false;
        }
        switch (scalar) {
        case '<':
        case '>':
        case '(':
        case ')':
        case '"':
        case ',':
        case ';':
        case ':':
            return false;
        default:
            break;
        }
    }
    return true;
}

std::optional<FeedbackError> FeedbackReport::problem() const {
    const std::string trimmed = trimmedFeedbackText(message);
    if (trimmed.empty()) {
        return FeedbackError::empty;
    }
    // Exactly maxMessage characters pass, and white space at the ends no longer counts here.
    if (feedbackCharacterCount(trimmed) > maxMessage) {
        return FeedbackError::tooLong;
    }
    if (rating && (*rating < 1 || *rating > 5)) {
        return FeedbackError::badRating;
    }
    // A blank address field counts as no address, so it raises no error.
    if (const auto address = trimmedEmail(); address && !looksLikeEmail(*address)) {
        return FeedbackError::badEmail;
    }
    return std::nullopt;
}

std::string FeedbackReport::body() const {
    // nlohmann's object keeps its keys sorted, and dump() without an indent
    // writes no space between tokens.
    nlohmann::json object = nlohmann::json::object();
    object["app_version"] = appVersion;
    // Starting from an array writes a report without details as [] rather than null.
    nlohmann::json lines = nlohmann::json::array();
    for (const FeedbackDetail& detail : details) {
        lines.push_back(nlohmann::json::array({detail.name, detail.value}));
    }
    object["details"] = std::move(lines);
    if (const auto address = trimmedEmail()) {
        object["email"] = *address;
    }
    object["language"] = language;
    object["message"] = trimmedFeedbackText(message);
    object["moment"] = std::string(toRaw(moment));
    // An absent rating leaves its key out instead of writing null, as with the address above.
    if (rating) {
        object["rating"] = *rating;
    }
    return object.dump();
}

} // namespace rz
