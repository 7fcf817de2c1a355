// An e-mail message file taken in: its row, the documents its parts carry,
// and, when none of them is kept, its body as a receipt.

#include "intake/EmailRecording.h"
#include "intake/FileIntake.h"
#include "intake/Triage.h"
#include "mail/EmailBody.h"
#include "mail/MessageFile.h"
#include "mail/TransferDecoding.h"
#include "store/Store.h"

#include <algorithm>

namespace rz {

namespace {

// Messages are opened this many levels deep; deeper ones are plain files.
constexpr int maxMessageDepth = 3;

// An attachment's name is only ever shown and used for its extension, never
// as a path; a name that would read as a path step or carries control
// characters is set aside all the same, as an archive entry's would be.
bool messagePartNameIsSafe(std::string_view name) {
    if (name == "." || name == "..") {
        return false;
    }
    return std::none_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 32 || byte == 127;
    });
}

// Why a part that failed other than by the pipeline's refusal is set aside.
IntakeReport::SkipReason messagePartFailure(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const TransferDecodingError& error) {
        return error.errorCase() == TransferDecodingError::Case::tooLarge
                   ? IntakeReport::SkipReason::tooLarge
                   : IntakeReport::SkipReason::failed;
    } catch (...) {
        return IntakeReport::SkipReason::failed;
    }
}

// A part's bytes with its transfer encoding undone, for opening it where it
// lies: a view of the message's own bytes when the encoding left them as they
// are, else the one decoded copy.
class DecodedPart {
public:
    explicit DecodedPart(const MessageFile::Part& part) {
        if (TransferDecoding::isIdentity(part.info.encoding)) {
            bytes_ = part.raw;
        } else {
            decoded_ = part.decoded();
            bytes_ = decoded_;
        }
    }
    DecodedPart(const DecodedPart&) = delete;
    DecodedPart& operator=(const DecodedPart&) = delete;

    std::span<const std::uint8_t> bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> decoded_;
    std::span<const std::uint8_t> bytes_;
};

// The name a part is taken in under: the last piece of its file name, else
// "attachment." and its subtype.
std::string messagePartName(const MIMEPart& part) {
    std::string name = part.fileName ? FileIntake::lastComponent(*part.fileName) : "";
    return name.empty() ? "attachment." + part.subtype : name;
}

// Why what lies past one of the reader's bounds was not read.
IntakeReport::SkipReason messageLimitReason(MessageFile::Limit limit) {
    switch (limit) {
    case MessageFile::Limit::parts:
        break;
    case MessageFile::Limit::headerBytes:
        return IntakeReport::SkipReason::headerTooLarge;
    case MessageFile::Limit::headerFields:
        return IntakeReport::SkipReason::tooManyHeaderFields;
    case MessageFile::Limit::depth:
        return IntakeReport::SkipReason::nestedTooDeep;
    }
    return IntakeReport::SkipReason::tooManyParts;
}

std::string messageReasons(const std::vector<std::string>& reasons) {
    std::string joined;
    for (const auto& reason : reasons) {
        joined += (joined.empty() ? "" : ",") + reason;
    }
    return joined;
}

} // namespace

void FileIntake::email(const IngestItem& item, std::span<const std::uint8_t> bytes,
                       const std::string& name, const std::optional<std::string>& sourceID,
                       int depth, bool inZip, IntakeReport& report, Instant now) const {
    // A message file is outside input: none larger than any file the
    // pipeline takes is read at all.
    if (static_cast<std::int64_t>(bytes.size()) > Pipeline::maxBytes) {
        report.skipped.push_back({name, IntakeReport::SkipReason::tooLarge});
        return;
    }
    // Read in place: the parts are views of the message's bytes, and each
    // part taken is decoded once, into the item that carries it on.
    const auto message = MessageFile::read(bytes);
    if (!message) {
        report.skipped.push_back({name, IntakeReport::SkipReason::notAnEmail});
        return;
    }
    const RecordedMessage recorded = recordMessage(*message, bytes.size(), item, sourceID, now);

    const std::size_t entriesBefore = report.entries.size();
    const std::size_t skipsBefore = report.skipped.size();
    const auto unchanged = [&] {
        return report.entries.size() == entriesBefore && report.skipped.size() == skipsBefore;
    };
    std::vector<MIMEPart> infos;
    infos.reserve(message->parts.size());
    for (const auto& part : message->parts) {
        infos.push_back(part.info);
    }
    const auto body = EmailBody::bodyPart(infos);

    bool kept = false;
    std::vector<std::string> ignoredReasons;
    for (const auto& part : message->parts) {
        if (!EmailRecording::carriesDocument(part.info, body)) {
            continue;
        }
        const std::string partName = messagePartName(part.info);
        const std::string displayName = name + "/" + partName;
        const int partDepth = depth + 1;
        const std::size_t entriesAtPart = report.entries.size();
        if (!messagePartNameIsSafe(partName)) {
            report.skipped.push_back({displayName, IntakeReport::SkipReason::unsafeName});
            continue;
        }

        try {
            // The part's origin; its bytes are added where it goes to the
            // pipeline, while an archive or message is opened where it lies.
            IngestItem partItem(
                {}, partName, DocumentRecord::OriginKind::attachment,
                item.originPath.value_or(item.fileName) + "/" + partName, std::nullopt,
                message->date ? message->date : item.originAt, item.sourceLabel,
                message->from ? std::optional(message->from->email) : std::nullopt, recorded.id);
            partItem.entityID = item.entityID;
            const StageA::FileType kind = StageA::fileType(partName);
            if (kind == StageA::FileType::zip) {
                if (partDepth < maxMessageDepth && !inZip) {
                    const DecodedPart decoded(part);
                    zip(partItem, decoded.bytes(), displayName, sourceID, partDepth, report, now);
                } else {
                    report.skipped.push_back({displayName, IntakeReport::SkipReason::nestedZip});
                }
            } else if (kind == StageA::FileType::email && partDepth < maxMessageDepth) {
                const DecodedPart decoded(part);
                email(partItem, decoded.bytes(), displayName, sourceID, partDepth, inZip, report,
                      now);
            } else {
                partItem.data = part.decoded();
                report.entries.push_back({displayName, pipeline_.ingest(partItem, now)});
            }
        } catch (const IntakeStopped&) {
            throw;
        } catch (const IngestError& error) {
            // A refusal of the whole pipeline stops the message, carrying
            // what its earlier parts came to: those are in the library.
            if (error.errorCase() != IngestError::Case::tooLarge) {
                throw IntakeStopped(error.errorCase(), report);
            }
            report.skipped.push_back({displayName, IntakeReport::SkipReason::tooLarge});
        } catch (...) {
            report.skipped.push_back({displayName, messagePartFailure(std::current_exception())});
        }

        for (std::size_t i = entriesAtPart; i < report.entries.size(); ++i) {
            const IngestOutcome& outcome = report.entries[i].outcome;
            if (const auto* ignored = outcome.asIgnored()) {
                ignoredReasons.push_back(ignored->reason);
            } else {
                kept = true;
            }
        }
    }

    // What lies past the reader's bounds is named as a ZIP's entries over its
    // limit are: each part that would have been taken, and each bound met
    // under the message's own name.
    for (const MIMEPart& leftOut : message->partsLeftOut) {
        if (!EmailRecording::carriesDocument(leftOut, body)) {
            continue;
        }
        const std::string partName = messagePartName(leftOut);
        report.skipped.push_back(
            {name + "/" + partName, messagePartNameIsSafe(partName)
                                        ? IntakeReport::SkipReason::tooManyParts
                                        : IntakeReport::SkipReason::unsafeName});
    }
    // The parts past every part the reader lists were only counted: the
    // line of that bound stands for all of them.
    for (const MessageFile::Limit limit : message->limitsHit) {
        report.skipped.push_back(
            {name, messageLimitReason(limit),
             limit == MessageFile::Limit::parts ? std::max<std::size_t>(message->partsNotListed, 1)
                                                : 1});
    }

    if (!kept) {
        const auto bodyAt = body ? std::find_if(message->parts.begin(), message->parts.end(),
                                                [&](const MessageFile::Part& part) {
                                                    return part.info.section == body->section;
                                                })
                                 : message->parts.end();
        if (bodyAt != message->parts.end()) {
            const auto code =
                bodyDocument(*message, static_cast<std::size_t>(bodyAt - message->parts.begin()),
                             item, name, recorded.id, recorded.country, report, now);
            if (code) {
                ignoredReasons.push_back(*code);
                if (*code == "RENDER_FAILED" || *code == "NO_RENDERER") {
                    report.skipped.push_back({name, IntakeReport::SkipReason::notRendered});
                }
            } else {
                kept = true;
            }
        }
        if (!kept && unchanged()) {
            report.skipped.push_back({name, IntakeReport::SkipReason::noDocumentInEmail});
        }
    }

    // A message taken in again (the same Message-ID from the same source)
    // shares its row: once kept, the documents it gave still point to it, and
    // a later arrival that keeps nothing does not say otherwise.
    const std::string verdict = kept ? "kept" : "ignored";
    pipeline_.store().writer().write([&](Connection& connection) {
        connection.execute("UPDATE message SET triage = ?, triage_reason = ? WHERE id = ? AND "
                           "(triage <> 'kept' OR ? = 'kept')",
                           {verdict,
                            ignoredReasons.empty() ? DatabaseValue()
                                                   : DatabaseValue(messageReasons(ignoredReasons)),
                            recorded.id, verdict});
    });
}

} // namespace rz
