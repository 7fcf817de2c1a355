#pragma once

#include "core/RawValue.h"
#include "intake/IngestItem.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

// What one hand-in of a file came to: an outcome for every file judged as a
// possible document, and every file, archive or message set aside with its
// reason, each under a display name that says where it came from
// ("scans.zip/2024/march.pdf").
struct IntakeReport {
    // Why a file was set aside. The raw texts are the case names: watched
    // folders keep them.
    enum class SkipReason {
        tooLarge,
        nestedZip,
        unsafeName,
        encrypted,
        damaged,
        tooManyFiles,
        expandsTooMuch,
        notAnEmail,
        noDocumentInEmail,
        notRendered,
        failed,
        // A message's parts past the reader's bounds: they were not read.
        tooManyParts,
        headerTooLarge,
        tooManyHeaderFields,
        nestedTooDeep,
    };

    struct Entry {
        std::string name;
        IngestOutcome outcome;
        bool operator==(const Entry&) const = default;
    };

    struct Skip {
        std::string name;
        SkipReason reason;
        // How many files or parts the line stands for: the parts of a message
        // past every part its reader lists are one line under the message's
        // name.
        std::size_t count = 1;
        bool operator==(const Skip&) const = default;
    };

    // In the order the outcomes were reached.
    std::vector<Entry> entries;
    // In the order the decisions were made.
    std::vector<Skip> skipped;

    // The ids of the documents created, in entry order.
    std::vector<std::string> created() const;
    // The ids of the documents the duplicates are already in.
    std::vector<std::string> duplicates() const;
    // The reason codes of the ignored files (never their names).
    std::vector<std::string> ignored() const;
    // "Skipped a.pdf (damaged), b.eml (not an email), c.zip (a zip inside a
    // zip) and 2 more", in the interface language; none without skips. The
    // number counts every file and part set aside (each line's `count`).
    std::optional<std::string> skippedSentence() const;
    // How many files and parts were set aside, every line's `count` summed.
    std::size_t skippedCount() const;
    // "Skipped a.pdf (an empty PDF), b.zip (damaged) and 2 more" of items
    // made by `skippedItem`, the first three named, of `total` items set
    // aside (at least as many as given); none for no items.
    static std::optional<std::string> skippedSentence(const std::vector<std::string>& items,
                                                      std::optional<std::size_t> total = {});
    // "march.pdf (too large)": the last piece of a display name such as
    // "scans.zip/2024/march.pdf", and why it was let go.
    static std::string skippedItem(std::string_view name, std::string_view reason);

    // The reason as a phrase for people, in the interface language.
    static std::string text(SkipReason reason);

    bool operator==(const IntakeReport&) const = default;
};

std::string_view toRaw(IntakeReport::SkipReason reason);

template <>
std::optional<IntakeReport::SkipReason> fromRaw<IntakeReport::SkipReason>(std::string_view raw);

template <>
std::span<const IntakeReport::SkipReason> allCases<IntakeReport::SkipReason>();

} // namespace rz
