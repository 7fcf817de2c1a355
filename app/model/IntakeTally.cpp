/*
 * Adds up the outcome of files handed in and words it as one localized sentence. Calls to add and
 * fail only accumulate counts and refusals; intakeSentence then reads the finished tally and joins
 * the counts with the sentence for what was skipped inside files. Refusals hold closures instead
 * of finished text.
 */
#include "model/IntakeTally.h"

#include "core/Localized.h"

namespace rz {

void IntakeTally::add(std::string_view fileName, const IntakeReport& report) {
    added += static_cast<std::int64_t>(report.created().size());
    already += static_cast<std::int64_t>(report.duplicates().size());
    for (const IntakeReport::Entry& entry : report.entries) {
        if (const auto* ignored = entry.outcome.asIgnored()) {
            ++skipped;
            // A plain file's entry carries the name it was handed in under; an
            // archive's entries their place inside it.
            refused.push_back({entry.name.empty() ? std::string(fileName) : entry.name,
                               Worded::of([code = ignored->reason] {
                                   // Worded from the code at each reading, so a refusal still on
                                   // screen follows a change of language.
                                   return IntakeSentences::ignoredReason(code);
                               }),
                               false});
        }
    }
    for (const IntakeReport::Skip& skip : report.skipped) {
        // These do not raise the skipped count: intakeSentence words them from this list, and
        // counting them as well would report them twice.
        inside.push_back(skip);
        refused.push_back(
            {skip.name, Worded::of([reason = skip.reason] { return IntakeReport::text(reason); }),
             false});
    }
}

void IntakeTally::fail(std::string_view fileName, Worded description) {
    // The true flag sets a failure apart from the refusals in add, which carry false. No count
    // moves, so a tally holding nothing but failures gives "Nothing added."
    refused.push_back({std::string(fileName), std::move(description), true});
}

namespace IntakeSentences {

std::string join(const std::vector<std::string>& pieces) {
    std::string joined;
    for (const std::string& piece : pieces) {
        if (!joined.empty()) {
            joined += Interface::separator();
        }
        joined += piece;
    }
    return joined;
}

// Zero counts leave no piece: 3 added, 0 already there and 2 skipped give two pieces. The
// nothingAdded flag matters only when all three counts are zero.
std::optional<std::string> intakeToast(std::int64_t added, std::int64_t already,
                                       std::int64_t skipped, bool nothingAdded) {
    std::vector<std::string> pieces;
    if (added >= 1) {
        pieces.push_back(L("Added %lld documents to review", {added},
                           "Toast after files were added; %lld is how many documents."));
    }
    if (already > 0) {
        pieces.push_back(L("%lld already in your library", {already}));
    }
    if (skipped > 0) {
        pieces.push_back(L("%lld not a document", {skipped}));
    }
    if (pieces.empty()) {
        if (nothingAdded) {
            return L("Nothing added.", {}, "Toast when added files brought nothing.");
        }
        return std::nullopt;
    }
    return join(pieces);
}

std::optional<std::string> intakeSentence(const IntakeTally& tally) {
    std::vector<std::string> parts;
    // With zero counts but something skipped inside a file, the toast stays silent and the skipped
    // sentence below speaks alone, instead of following "Nothing added."
    if (auto toast = intakeToast(tally.added, tally.already, tally.skipped, tally.inside.empty())) {
        parts.push_back(std::move(*toast));
    }
    // A report filled with the skips alone borrows the wording that IntakeReport already has for
    // them.
    IntakeReport inside;
    inside.skipped = tally.inside;
    if (auto skipped = inside.skippedSentence()) {
        parts.push_back(std::move(*skipped));
    }
    if (parts.empty()) {
        return std::nullopt;
    }
    return join(parts);
}

std::string ignoredReason(std::string_view code) {
    if (code == "EMPTY_PDF") {
        return L("an empty PDF, without a page", {},
                 "Why an added file was not taken in: a PDF with nothing in it.");
    }
    if (code == "PART_TOO_LARGE") {
        return IntakeReport::text(IntakeReport::SkipReason::tooLarge);
    }
    if (code == "IMAGE_TOO_SMALL") {
        return L("too small a picture", {}, "Why an added file was not taken in.");
    }
    // These two codes carry more text after the colon, so they are matched by prefix; the others
    // must match whole.
    if (code.starts_with("MIME_IGNORED:") || code.starts_with("NOT_YET_SUPPORTED:")) {
        return L("not a kind of file it reads", {}, "Why an added file was not taken in.");
    }
    if (code == "LOW_SCORE") {
        return L("doesn't look like a bill or receipt", {}, "Why an added file was not taken in.");
    }
    if (code == "SENDER_DENIED") {
        return L("from a sender you excluded", {}, "Why an added file was not taken in.");
    }
    if (code == "DUPLICATE") {
        return L("already in your library", {}, "Why an added file was not taken in.");
    }
    // Any code without a branch above ends here, so a new code gets this general reason until it
    // has its own.
    return L("not a document", {}, "Why an added file was not taken in.");
}

std::string diskNearlyFull(std::int64_t waiting) {
    return L("The disk is nearly full: %lld files wait", {static_cast<long long>(waiting)},
             "Files handed in that wait for space on the store's disk; %lld is how many.");
}

} // namespace IntakeSentences
} // namespace rz
