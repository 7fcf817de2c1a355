#pragma once

#include "core/Instant.h"
#include "intake/IngestItem.h"
#include "intake/IntakeReport.h"
#include "intake/LocalFile.h"
#include "intake/Pipeline.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

class EmailRenderer;
struct MessageFile;

// A refusal of the pipeline (no business, no store folder) that stopped an
// archive or message part way: what its earlier files came to is kept, since
// those already stored stay in the library.
class IntakeStopped : public IngestError {
public:
    IntakeStopped(Case refusal, IntakeReport sofar)
        : IngestError(refusal), report_(std::move(sofar)) {}
    const IntakeReport& report() const { return report_; }

private:
    IntakeReport report_;
};

// The front door through which the file sources (watched folders, files
// dropped on or chosen in the window) hand in files: archives and e-mail
// message files go to their own intakes, everything else straight to the
// pipeline. Holds no state between calls.
class FileIntake {
public:
    static constexpr std::int64_t maxZipFiles = 50;
    static constexpr std::int64_t maxZipEntryBytes = 200'000'000;
    static constexpr std::int64_t maxZipTotalBytes = 500'000'000;
    static constexpr std::int64_t maxZipRatio = 100;

    // `renderer` may be absent: message bodies are then never rendered.
    explicit FileIntake(Pipeline pipeline, std::shared_ptr<EmailRenderer> renderer = nullptr)
        : pipeline_(std::move(pipeline)), renderer_(std::move(renderer)) {}

    const Pipeline& pipeline() const { return pipeline_; }

    // Takes one file in. `sourceID` is the source row it came from, if any;
    // `now` the time of every record made. Throws what the pipeline throws for
    // a plain file; an archive's or message's own problems become skips.
    IntakeReport ingest(const IngestItem& item, const std::optional<std::string>& sourceID,
                        Instant now) const;
    // Takes in the file of this computer at `file`, described by `item` (its
    // data empty), as ingest() takes it. A plain file is first read in pieces
    // for its digest and screened (Pipeline::screen): one already stored or
    // set aside by its name and size is never loaded whole. Throws as
    // ingest() and LocalFile::read do.
    IntakeReport ingestFile(IngestItem item, const std::filesystem::path& file,
                            LocalFile::Links links, const std::optional<std::string>& sourceID,
                            Instant now) const;

    // One file of several handed in at once: its report, or the error that
    // stopped it (with the report so far when an archive or message stopped
    // part way).
    struct Handed {
        std::string name;
        std::optional<IntakeReport> report;
        std::exception_ptr error;
    };
    // Takes many files in at once, as many at a time as this computer has
    // cores; the store's single writer keeps their records one at a time.
    // One file's failure does not stop the others. In the order given.
    std::vector<Handed> ingestAll(const std::vector<IngestItem>& items,
                                  const std::optional<std::string>& sourceID, Instant now) const;

    // The last non-empty piece of the text split at "/" and "\"; empty when
    // there is none.
    static std::string lastComponent(std::string_view path);

    // Whether an archive entry's name may be taken in: not absolute (no
    // leading "/" or "\\"), no ":", no ".." piece between slashes of either
    // kind, no control character.
    static bool isSafe(std::string_view name);

private:
    // The archive and message intakes: each appends what became of its
    // files to `report`, and throws on only the refusals that stop every
    // container around it (no business, no store folder). The container's
    // bytes are `bytes`, which the caller keeps: the item handed in, or a
    // part of the message around it, never copied; `item` gives the origin.
    void zip(const IngestItem& item, std::span<const std::uint8_t> bytes, const std::string& name,
             const std::optional<std::string>& sourceID, int depth, IntakeReport& report,
             Instant now) const;
    void email(const IngestItem& item, std::span<const std::uint8_t> bytes, const std::string& name,
               const std::optional<std::string>& sourceID, int depth, bool inZip,
               IntakeReport& report, Instant now) const;

    // A message's own row: recorded once per source and Message-ID, with the
    // country of the business it was filed under. `size` is the message
    // file's length. Throws IngestError when no business is set up, and the
    // database's errors.
    struct RecordedMessage {
        std::string id;
        std::string country;
    };
    RecordedMessage recordMessage(const MessageFile& message, std::size_t size,
                                  const IngestItem& item,
                                  const std::optional<std::string>& sourceID, Instant now) const;
    // Makes a document of the body of a receipt e-mail. None when the body
    // became a document (new or known); otherwise the code of why not. Never
    // throws; only a failing pipeline leaves a skip in the report.
    std::optional<std::string> bodyDocument(const MessageFile& message, std::size_t bodyIndex,
                                            const IngestItem& item, const std::string& name,
                                            const std::string& messageID,
                                            const std::optional<std::string>& country,
                                            IntakeReport& report, Instant now) const;

    Pipeline pipeline_;
    std::shared_ptr<EmailRenderer> renderer_;
};

} // namespace rz
