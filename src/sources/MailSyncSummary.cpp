/*
 * Turns the counts of one mailbox sync into a single line of text, and a stored line back into
 * counts. The English line and the localized one are built separately, with the same order of
 * parts and the same rules for zero counts, so a part added to one belongs in the other too. Only
 * the English line can be read back: the reader splits it at the separator, fills a summary from
 * the parts, writes that summary again and accepts the line only if both texts are equal. Wording
 * and separator are thus a storage format, and changing them makes lines already stored
 * unreadable.
 */
#include "sources/MailSyncSummary.h"

#include "core/Localized.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace rz {
namespace {

constexpr std::string_view summaryPartSeparator = " \u00B7 ";

// Digits in groups of three, from the right, with `separator` between groups.
std::string groupedDigits(std::int64_t count, std::string_view separator) {
    const std::string digits = std::to_string(count < 0 ? -count : count);
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // For 1234 the separator goes in before index 1, where three digits remain, which gives
        // "1,234". Index 0 is excluded, so 123 gets no leading separator.
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            text += separator;
        }
        text += digits[i];
    }
    return count < 0 ? "-" + text : text;
}

// Halves away from zero.
std::int64_t roundedCount(double value) {
    return static_cast<std::int64_t>(std::llround(value));
}

std::string joinedSummaryParts(const std::vector<std::string>& parts) {
    std::string text;
    for (const auto& part : parts) {
        // The test looks at the text so far, not at the position, so an empty first part leaves no
        // separator behind.
        if (!text.empty()) {
            text += summaryPartSeparator;
        }
        text += part;
    }
    return text;
}

} // namespace

std::string MailSyncSummary::sentence(std::string_view name) const {
    const auto n = [](std::int64_t count) { return std::to_string(count); };
    std::vector<std::string> parts;
    // The unit is chosen by the unrounded length: 59.7 gives "60 s", while 60 gives "1 min".
    // Minutes are rounded too, so 90 seconds read "2 min".
    const std::string duration =
        seconds < 60 ? n(roundedCount(seconds)) + " s" : n(roundedCount(seconds / 60)) + " min";
    // Name, length and messages go in as one part, so even an empty name keeps its separator and
    // `read` still finds the length in second place.
    parts.push_back(std::string(name) + std::string(summaryPartSeparator) + duration +
                    std::string(summaryPartSeparator) + groupedDigits(messages, ",") +
                    " messages looked at");
    parts.push_back(n(attachmentsFetched) + " attachments fetched");
    if (emailsRendered >= 1) {
        parts.push_back(n(emailsRendered) + " receipt email" + (emailsRendered == 1 ? "" : "s") +
                        " saved as PDF");
    }
    parts.push_back(n(documents) + " documents kept");
    if (duplicates > 0) {
        parts.push_back(n(duplicates) + " already in your library");
    }
    if (ignored > 0) {
        parts.push_back(n(ignored) + " ignored");
    }
    if (failed > 0) {
        parts.push_back(n(failed) + " couldn't be read");
    }
    return joinedSummaryParts(parts) + ". Nothing in the mailbox was changed.";
}

std::string MailSyncSummary::localizedSentence(std::string_view name) const {
    std::vector<std::string> parts;
    parts.emplace_back(name);
    parts.push_back(seconds < 60
                        ? L("%lld s", {static_cast<long long>(roundedCount(seconds))},
                            "A sync's length in seconds.")
                        : L("%lld min", {static_cast<long long>(roundedCount(seconds / 60))},
                            "A sync's length in minutes."));
    // A single message has its own text here. The stored line says "1 messages looked at", the one
    // form `read` searches for.
    parts.push_back(messages == 1
                        ? L("1 message looked at", {}, "A mailbox sync looked at one e-mail.")
                        : L("%@ messages looked at",
                            {Interface::count(messages)},
                            "%@ is a count of e-mails, with its digits grouped."));
    parts.push_back(L("%lld attachments fetched", {static_cast<long long>(attachmentsFetched)},
                      "Attachment files downloaded from the mail server in one sync."));
    if (emailsRendered == 1) {
        parts.push_back(L("1 receipt email saved as PDF", {},
                          "One receipt e-mail without attachment was turned into a PDF."));
    } else if (emailsRendered > 1) {
        parts.push_back(L("%lld receipt emails saved as PDF",
                          {static_cast<long long>(emailsRendered)},
                          "Receipt e-mails without attachment turned into PDFs."));
    }
    parts.push_back(L("%lld documents kept", {static_cast<long long>(documents)},
                      "Documents a mailbox sync added to the library."));
    if (duplicates > 0) {
        parts.push_back(L("%lld already in your library", {static_cast<long long>(duplicates)},
                          "Files a sync found that the library already holds."));
    }
    if (ignored > 0) {
        parts.push_back(L("%lld ignored", {static_cast<long long>(ignored)},
                          "Messages and attachments a sync passed over."));
    }
    if (failed > 0) {
        parts.push_back(L("%lld couldn't be read", {static_cast<long long>(failed)},
                          "Attachments and e-mails a sync could not fetch or take in."));
    }
    // The interface's separator: beside Arabic-Indic digits a middle dot
    // would read as their zero.
    std::string shown;
    for (const auto& part : parts) {
        shown += (shown.empty() ? "" : Interface::separator()) + part;
    }
    return shown +
           L(". Nothing in the mailbox was changed.", {},
             "Ends the summary of a mailbox sync; the mailbox is only ever read.");
}

namespace {

// The count a stored part starts with, its digits possibly grouped with ",",
// taken off `text`.
std::optional<std::int64_t> takeGroupedCount(std::string_view& text) {
    std::int64_t count = 0;
    std::size_t end = 0;
    // A comma is skipped anywhere after the first character, so "1,234" and "12,34" both give
    // 1234; the comparison at the end of `read` rejects the wrong grouping. With a comma or a
    // minus sign in front nothing is taken and the result is none.
    for (; end < text.size() && end < 24; ++end) {
        const char c = text[end];
        if (c >= '0' && c <= '9') {
            count = count * 10 + (c - '0');
        } else if (c != ',' || end == 0) {
            break;
        }
    }
    if (end == 0) {
        return std::nullopt;
    }
    text.remove_prefix(end);
    return count;
}

} // namespace

std::optional<std::pair<std::string, MailSyncSummary>>
MailSyncSummary::read(std::string_view line) {
    constexpr std::string_view end = ". Nothing in the mailbox was changed.";
    if (!line.ends_with(end)) {
        return std::nullopt;
    }
    std::vector<std::string_view> parts;
    // `substr` with `npos` takes all that is left, so the last part is stored before the loop
    // ends, and text without a separator gives one part.
    for (std::string_view rest = line.substr(0, line.size() - end.size());;) {
        const auto at = rest.find(summaryPartSeparator);
        parts.push_back(rest.substr(0, at));
        if (at == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(at + summaryPartSeparator.size());
    }
    // The name may itself hold the separator: the messages part is the first
    // one after the name and the run's length.
    std::size_t messagesAt = 2;
    // For a mailbox named "A · B" the parts are "A", "B", "12 s" and "5 messages looked at", so
    // the search stops at 3 and the length is at 2.
    while (messagesAt < parts.size() && !parts[messagesAt].ends_with(" messages looked at")) {
        ++messagesAt;
    }
    if (messagesAt >= parts.size()) {
        return std::nullopt;
    }
    MailSyncSummary summary;
    std::string name;
    // Joins the parts before the length and puts back the separators that the split took out of
    // the name.
    for (std::size_t i = 0; i + 1 < messagesAt; ++i) {
        name += (i == 0 ? "" : std::string(summaryPartSeparator)) + std::string(parts[i]);
    }
    std::string_view duration = parts[messagesAt - 1];
    const auto length = takeGroupedCount(duration);
    // The number is already taken off, so exactly the unit must be left. A stored "60 s" becomes
    // 59.5, which still counts as seconds and rounds to 60 again; a cap of 59 would print "59 s"
    // and fail the comparison below.
    if (!length || (duration != " s" && duration != " min")) {
        return std::nullopt;
    }
    // "60 s" is a run of just under a minute: 60 seconds whole read "1 min".
    summary.seconds = duration == " min" ? static_cast<double>(*length) * 60
                                         : std::min(static_cast<double>(*length), 59.5);
    // These texts must match the ones in `sentence` to the letter, leading space included. Both
    // receipt forms fill the same count.
    static const std::pair<std::string_view, std::int64_t MailSyncSummary::*> kinds[] = {
        {" messages looked at", &MailSyncSummary::messages},
        {" attachments fetched", &MailSyncSummary::attachmentsFetched},
        {" receipt email saved as PDF", &MailSyncSummary::emailsRendered},
        {" receipt emails saved as PDF", &MailSyncSummary::emailsRendered},
        {" documents kept", &MailSyncSummary::documents},
        {" already in your library", &MailSyncSummary::duplicates},
        {" ignored", &MailSyncSummary::ignored},
        {" couldn't be read", &MailSyncSummary::failed},
    };
    for (std::size_t i = messagesAt; i < parts.size(); ++i) {
        std::string_view part = parts[i];
        // Shortens `part` to its wording, so it has to run before the search in the table.
        const auto count = takeGroupedCount(part);
        const auto kind = std::ranges::find(kinds, part, [](const auto& k) { return k.first; });
        if (!count || kind == std::end(kinds)) {
            return std::nullopt;
        }
        // A kind that occurs twice overwrites its first count; the rewritten line then holds it
        // once and differs from the input.
        summary.*(kind->second) = *count;
    }
    // Only a line this sync writes is read: anything else is shown as stored.
    if (summary.sentence(name) != line) {
        // This also turns down parts in another order, a written zero such as "0 ignored", and
        // grouped digits in a count other than the messages.
        return std::nullopt;
    }
    return std::pair{std::move(name), summary};
}

} // namespace rz
