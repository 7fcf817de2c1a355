#include "sources/MailSyncSummary.h"

#include "core/Localized.h"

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
        if (!text.empty()) {
            text += summaryPartSeparator;
        }
        text += part;
    }
    return text;
}

// The thousands separator of the interface language: the narrow no-break
// space in French, the comma otherwise.
std::string_view interfaceGroupSeparator() {
    const std::string locale = Interface::locale();
    if (locale.starts_with("fr")) {
        return "\u202F";
    }
    return ",";
}

} // namespace

std::string MailSyncSummary::sentence(std::string_view name) const {
    const auto n = [](std::int64_t count) { return std::to_string(count); };
    std::vector<std::string> parts;
    const std::string duration =
        seconds < 60 ? n(roundedCount(seconds)) + " s" : n(roundedCount(seconds / 60)) + " min";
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
    parts.push_back(L("%@ messages looked at", {groupedDigits(messages, interfaceGroupSeparator())},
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
    return joinedSummaryParts(parts) +
           L(". Nothing in the mailbox was changed.", {},
             "Ends the summary of a mailbox sync; the mailbox is only ever read.");
}

} // namespace rz
