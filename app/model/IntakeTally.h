#pragma once

#include "intake/IntakeReport.h"
#include "ledger/Duplicates.h"
#include "model/Worded.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rz {

// One file of a run that brought nothing into the library, and why, worded
// in the interface language when read: a file that was not a document, one set aside inside
// an archive or e-mail, or one that could not be read or taken in.
struct RefusedFile {
    // The file's name as the user knows it ("scans.zip/march.pdf" inside an
    // archive).
    std::string name;
    Worded reason;
    // True when the file failed (could not be read or taken in), false when
    // it was judged and let go.
    bool failed = false;

    bool operator==(const RefusedFile&) const = default;
};

// The files of one run added by hand that were refused, in arrival order,
// with the run's own summary line: what the intake report sheet shows.
struct IntakeRefusals {
    Worded summary;
    std::vector<RefusedFile> files;

    bool operator==(const IntakeRefusals&) const = default;
};

// What one run of files added by hand came to, filled in file by file.
struct IntakeTally {
    // Files handled, whether they succeeded or failed.
    std::int64_t count = 0;
    // Documents created.
    std::int64_t added = 0;
    // Files already in the library.
    std::int64_t already = 0;
    // Files judged not to be a document.
    std::int64_t skipped = 0;
    // Files left out of archives and e-mail messages, in arrival order.
    std::vector<IntakeReport::Skip> inside;
    // The first arrival of the run that is a document rejected, voided or
    // merged away earlier.
    std::optional<Duplicates::RejectedMatch> rejected;
    // Every refused file of the run with its reason, in arrival order.
    std::vector<RefusedFile> refused;

    // Counts one file's report: documents, duplicates, files let go and the
    // files set aside inside it.
    void add(std::string_view fileName, const IntakeReport& report);
    // Counts a file that could not be read or taken in.
    void fail(std::string_view fileName, Worded description);
};

namespace IntakeSentences {

// The pieces of one toast joined with " · ".
std::string join(const std::vector<std::string>& pieces);

// "Added 2 documents to review · 1 already in your library · 3 not a
// document"; "Nothing added." when nothing of that came and `nothingAdded`;
// none otherwise.
std::optional<std::string> intakeToast(std::int64_t added, std::int64_t already,
                                       std::int64_t skipped, bool nothingAdded);

// The tally's toast followed by the sentence naming the files skipped
// inside archives and e-mails; none when both are empty.
std::optional<std::string> intakeSentence(const IntakeTally& tally);

// Why the intake let a file go, for people, from the reason code the
// pipeline records ("EMPTY_PDF", "MIME_IGNORED:txt"…).
std::string ignoredReason(std::string_view code);

// "The disk is nearly full: 3 files wait": files handed in that the intake
// did not take because the store's disk keeps too little free.
std::string diskNearlyFull(std::int64_t waiting);

} // namespace IntakeSentences
} // namespace rz
