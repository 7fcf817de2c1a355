/*
 * Sums up an intake: sorts its entries by outcome into lists of ids or reasons, and condenses what
 * was skipped into one localized sentence. For that sentence each skip becomes a shortened name
 * with its reason in parentheses; the first three are listed and the rest given as a number. That
 * number builds on the counts the skips carry, so a single skip can stand for more than one.
 */
#include "intake/IntakeReport.h"

#include "core/Localized.h"

#include <algorithm>

namespace rz {

namespace {

// The fixed, unlocalized text of each reason. A new reason needs a row here and its words for
// people in text().
constexpr auto skipReasons = rawTextCases<IntakeReport::SkipReason>({
    {IntakeReport::SkipReason::tooLarge, "tooLarge"},
    {IntakeReport::SkipReason::nestedZip, "nestedZip"},
    {IntakeReport::SkipReason::unsafeName, "unsafeName"},
    {IntakeReport::SkipReason::encrypted, "encrypted"},
    {IntakeReport::SkipReason::damaged, "damaged"},
    {IntakeReport::SkipReason::tooManyFiles, "tooManyFiles"},
    {IntakeReport::SkipReason::expandsTooMuch, "expandsTooMuch"},
    {IntakeReport::SkipReason::notAnEmail, "notAnEmail"},
    {IntakeReport::SkipReason::noDocumentInEmail, "noDocumentInEmail"},
    {IntakeReport::SkipReason::notRendered, "notRendered"},
    {IntakeReport::SkipReason::failed, "failed"},
    {IntakeReport::SkipReason::tooManyParts, "tooManyParts"},
    {IntakeReport::SkipReason::headerTooLarge, "headerTooLarge"},
    {IntakeReport::SkipReason::tooManyHeaderFields, "tooManyHeaderFields"},
    {IntakeReport::SkipReason::nestedTooDeep, "nestedTooDeep"},
});

// The text after the last "/" of a display name, a trailing "/" ignored.
std::string_view lastPieceOfName(std::string_view name) {
    // Without this loop "scans/2024/" would give an empty piece; with it the result is "2024". A
    // name of slashes alone ends up empty. The result points into the caller's text and must not
    // outlive it.
    while (!name.empty() && name.back() == '/') {
        name.remove_suffix(1);
    }
    const auto slash = name.rfind('/');
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

} // namespace

RZ_RAW_TEXT_CASES(IntakeReport::SkipReason, skipReasons);

// Keeps the order of the entries but leaves out those with another outcome, so a position here is
// not a position in `entries`.
std::vector<std::string> IntakeReport::created() const {
    std::vector<std::string> ids;
    for (const Entry& entry : entries) {
        if (const auto* created = entry.outcome.asCreated()) {
            ids.push_back(created->documentID);
        }
    }
    return ids;
}

// An id appears once per entry, so two files that match the same document list it twice.
std::vector<std::string> IntakeReport::duplicates() const {
    std::vector<std::string> ids;
    for (const Entry& entry : entries) {
        if (const auto* duplicate = entry.outcome.asDuplicate()) {
            ids.push_back(duplicate->documentID);
        }
    }
    return ids;
}

std::vector<std::string> IntakeReport::ignored() const {
    std::vector<std::string> reasons;
    for (const Entry& entry : entries) {
        if (const auto* ignored = entry.outcome.asIgnored()) {
            reasons.push_back(ignored->reason);
        }
    }
    return reasons;
}

std::optional<std::string> IntakeReport::skippedSentence() const {
    std::vector<std::string> items;
    items.reserve(skipped.size());
    for (const Skip& skip : skipped) {
        // The reason in its own words: nothing to translate.
        items.push_back(skippedItem(skip.name, text(skip.reason)));
    }
    // The total is passed along because the items number one per skip, whatever its count.
    return skippedSentence(items, skippedCount());
}

std::size_t IntakeReport::skippedCount() const {
    std::size_t total = 0;
    for (const Skip& skip : skipped) {
        total += skip.count;
    }
    return total;
}

std::optional<std::string> IntakeReport::skippedSentence(const std::vector<std::string>& items,
                                                         std::optional<std::size_t> total) {
    // No items means no sentence, even when a total is given.
    if (items.empty()) {
        return std::nullopt;
    }
    // A total below the number of items is raised to it, which keeps the unsigned subtraction
    // below from wrapping: 5 items with a total of 2 still read as three listed "and 2 more".
    const std::size_t all = std::max(total.value_or(items.size()), items.size());
    constexpr std::size_t shown = 3;
    std::string listed;
    for (std::size_t i = 0; i < std::min(items.size(), shown); ++i) {
        // Joined pair by pair through the localized pattern, so a translation can bring its own
        // separator: "a", then "a, b", then "a, b, c".
        listed = i == 0 ? items[i] : L("%@, %@", {listed, items[i]}, "Joins two parts of a list.");
    }
    // Compares the total, not just the items: one skip with a count of 4 fails this test and reads
    // "Skipped a and 3 more".
    if (all <= std::min(items.size(), shown)) {
        return L("Skipped %@", {listed});
    }
    return L("Skipped %@ and %lld more",
             {listed, static_cast<long long>(all - std::min(items.size(), shown))});
}

// "mail/a.pdf" with the reason "damaged" becomes "a.pdf (damaged)", the folder dropped.
std::string IntakeReport::skippedItem(std::string_view name, std::string_view reason) {
    // The name set apart, so that in Arabic the reason's parentheses follow
    // it from the right rather than a name that opens the item turning the
    // whole item left to right.
    return Interface::isolated(lastPieceOfName(name)) + " (" + std::string(reason) + ")";
}

// The limits named in these lines (50 files, 500 parts, 1 MB, 1,000 fields, 12 levels) are plain
// text, not taken from constants, so they have to be changed by hand along with the limits
// themselves.
std::string IntakeReport::text(SkipReason reason) {
    switch (reason) {
    case SkipReason::tooLarge:
        return L("too large");
    case SkipReason::nestedZip:
        return L("a zip inside a zip");
    case SkipReason::unsafeName:
        return L("an unsafe file name");
    case SkipReason::encrypted:
        return L("password-protected");
    case SkipReason::damaged:
        return L("damaged");
    case SkipReason::tooManyFiles:
        return L("more than 50 files in one zip");
    case SkipReason::expandsTooMuch:
        return L("expands too much to be safe");
    case SkipReason::notAnEmail:
        return L("not an email");
    case SkipReason::noDocumentInEmail:
        return L("no attachment or receipt in it");
    case SkipReason::notRendered:
        return L("couldn't save the email as a PDF");
    case SkipReason::failed:
        return L("couldn't be read");
    case SkipReason::tooManyParts:
        return L("more than 500 parts in one email");
    case SkipReason::headerTooLarge:
        return L("a header over 1 MB");
    case SkipReason::tooManyHeaderFields:
        return L("more than 1,000 header fields");
    case SkipReason::nestedTooDeep:
        return L("parts nested more than 12 levels deep");
    }
    return {};
}

} // namespace rz
