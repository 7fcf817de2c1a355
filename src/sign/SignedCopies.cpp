#include "core/NumberText.h"
#include "core/UUIDv7.h"
#include "records/DocumentRecord.h"
#include "records/EventRecord.h"
#include "records/Record.h"
#include "sign/CertificateInfo.h"
#include "sign/Certificates.h"
#include "sign/PAdESReport.h"
#include "sign/Signing.h"
#include "store/Store.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>

namespace rz {
namespace {

DocumentRecord documentToSign(Store& store, std::string_view documentID) {
    std::optional<DocumentRecord> document = store.writer().read([&](Connection& connection) {
        return Record::fetchOne<DocumentRecord>(connection, {std::string(documentID)});
    });
    if (!document) {
        throw Signing::Failure::notFound();
    }
    return *std::move(document);
}

// The saved picture's bytes, which must decode.
std::pair<DER::Bytes, Picture> decodedPicture(const Signing& signing, std::string_view imageID) {
    DER::Bytes bytes = signing.imageData(imageID);
    std::optional<Picture> picture = Signing::image(bytes);
    if (!picture) {
        throw Signing::Failure::badImage();
    }
    return {std::move(bytes), *std::move(picture)};
}

void recordSignature(Store& store, const DocumentRecord& document, const SignatureEventRecord& row,
                     std::string summary) {
    store.writer().write([&](Connection& connection) {
        Record::insert(connection, row);
        Record::insert(connection, EventRecord{.id = UUIDv7::make(row.signedAt),
                                               .entityId = document.entityId,
                                               .documentId = document.id,
                                               .at = row.signedAt,
                                               .kind = EventRecord::Kind::signed_,
                                               .summary = std::move(summary),
                                               .detailsJson = std::nullopt});
    });
}

void placeSignature(SignatureEventRecord& row, const Signing::Placement& placement) {
    row.page = placement.page + 1;
    row.bboxJson = Signing::bboxJSON(placement.rect);
}

// The pages of a received PDF, which its signed copy keeps as they are;
// none for a picture, which is made into a PDF first.
std::optional<std::vector<Signing::Page>> receivedPDFPages(const DER::Bytes& bytes) {
    static constexpr std::string_view magic = "%PDF";
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()),
                                std::min<std::size_t>(bytes.size(), 1024));
    if (text.find(magic) == std::string_view::npos) {
        return std::nullopt;
    }
    return Signing::pages(bytes);
}

// The initials on every page but the signature's, each fitted into its box.
std::vector<PAdES::Mark> initialsMarks(const std::vector<Signing::Page>& pages,
                                       std::int64_t signaturePage,
                                       const std::optional<std::pair<Signing::Initials, Picture>>&
                                           initials) {
    std::vector<PAdES::Mark> marks;
    if (!initials) {
        return marks;
    }
    for (std::size_t index = 0; index < pages.size(); ++index) {
        if (static_cast<std::int64_t>(index) == signaturePage) {
            continue;
        }
        const PageRect box =
            Signing::initialsBox(initials->first, pages[index].width, pages[index].height);
        const Picture& picture = initials->second;
        marks.push_back({static_cast<std::int64_t>(index),
                         [box, &picture](const PAdES::Appearance::Allocate& allocate) {
                             return PAdES::Appearance::pictureForm(picture, box, allocate);
                         }});
    }
    return marks;
}

std::string lastPathComponent(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

} // namespace

std::string Signing::stamp(Instant now) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(
        std::chrono::time_point_cast<std::chrono::system_clock::duration>(now));
    std::tm local{};
    ::localtime_r(&seconds, &local);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d-%02d%02d%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

std::string Signing::bboxJSON(const PageRect& rect) {
    return "{\"x\":" + fixedDecimalText(rect.minX(), 1) + ",\"y\":" +
           fixedDecimalText(rect.minY(), 1) + ",\"w\":" + fixedDecimalText(std::abs(rect.width), 1) +
           ",\"h\":" + fixedDecimalText(std::abs(rect.height), 1) + "}";
}

std::string Signing::signedPath(std::string_view documentID, Instant now) const {
    const std::string base = "derived/" + std::string(documentID) + "/signed-" + stamp(now);
    std::string candidate = base + ".pdf";
    if (!store_.folder()) {
        return candidate;
    }
    for (int n = 2; std::filesystem::exists(*store_.folder() / candidate); ++n) {
        candidate = base + "-" + std::to_string(n) + ".pdf";
    }
    return candidate;
}

Signing::SignedCopy Signing::signVisible(std::string_view documentID, const Placement& placement,
                                         const std::optional<Initials>& initials,
                                         const std::optional<std::string>& reason,
                                         const std::optional<std::string>& location, Instant now) {
    const DocumentRecord document = documentToSign(store_, documentID);
    if (!document.originalPath) {
        throw Failure::noOriginal();
    }
    const DER::Bytes original = store_.readFile(*document.originalPath);
    const auto [signatureBytes, signature] = decodedPicture(*this, placement.imageID);
    std::optional<std::pair<Initials, Picture>> initialsPicture;
    if (initials) {
        initialsPicture.emplace(*initials, decodedPicture(*this, initials->imageID).second);
    }
    // A received PDF keeps its bytes, pages and text: the signature and the
    // initials are drawn on its pages by an update after them. A picture,
    // or a PDF whose structure an update cannot follow, is drawn anew.
    Rendered rendered;
    if (const auto received = receivedPDFPages(original)) {
        const auto count = static_cast<std::int64_t>(received->size());
        if (placement.page < 0 || placement.page >= count) {
            throw Failure::pageOutOfRange(placement.page);
        }
        std::vector<PAdES::Mark> marks = initialsMarks(*received, placement.page, initialsPicture);
        const PAdES::Appearance picture{.page = placement.page,
                                        .rect = placement.rect,
                                        .png = signatureBytes,
                                        .caption = placement.caption,
                                        .withSignedLine = false};
        marks.insert(marks.begin(),
                     PAdES::Mark{placement.page, [&picture](const auto& allocate) {
                                     return picture.render({}, Instant{}, allocate);
                                 }});
        try {
            rendered = {PAdES::drawn(original, marks), count};
        } catch (const PAdES::Failure&) {
            rendered = {};
        }
    }
    if (rendered.bytes.empty()) {
        rendered = render(original, placement, signature, initialsPicture);
    }

    const std::string path = signedPath(document.id, now);
    store_.writeFile(rendered.bytes, path);
    SignatureEventRecord row =
        SignatureEventRecord::create(UUIDv7::make(now), document.id, path, true, now);
    placeSignature(row, placement);
    row.reason = reason;
    row.location = location;
    std::string summary =
        "Signed copy saved: signature on page " + std::to_string(placement.page + 1);
    if (initials) {
        summary += ", initials on the others";
    }
    recordSignature(store_, document, row, std::move(summary));
    return {row.id, path, rendered.pageCount};
}

Signing::Certified Signing::signCertified(std::string_view documentID, const Certification& request,
                                          SigningKeyVault& vault, SigningKeyVault& importedKeys,
                                          Instant now) {
    const DocumentRecord document = documentToSign(store_, documentID);
    std::string source;
    if (request.over) {
        // Only a signed copy this store recorded for this very document is
        // signed again: the row is read back rather than trusted, so neither
        // another document's copy nor a path from elsewhere becomes the source.
        const std::optional<SignatureEventRecord> earlier =
            store_.writer().read([&](Connection& connection) {
                return Record::fetchOne<SignatureEventRecord>(connection, {request.over->id});
            });
        if (!earlier || earlier->documentId != document.id ||
            earlier->signedPath != request.over->signedPath) {
            throw Failure::notFound();
        }
        source = earlier->signedPath;
    } else if (document.originalPath) {
        source = *document.originalPath;
    } else {
        throw Failure::noOriginal();
    }

    const std::unique_ptr<SigningIdentity> identity =
        Certificates(store_, vault, importedKeys).identity(request.certificate, now);
    const DER::Bytes sourceBytes = store_.readFile(source);
    const std::vector<PAdES::Report> reports = PAdES::verify(sourceBytes);

    DER::Bytes toSign;
    std::int64_t pageCount = 0;
    std::optional<std::pair<Initials, Picture>> initialsPicture;
    std::vector<PAdES::Mark> marks;
    bool receivedAsIs = false;
    if (!reports.empty()) {
        for (const PAdES::Report& report : reports) {
            if (report.docMDP == PAdES::toRaw(PAdES::Lock::final)) {
                throw PAdES::Failure::locked(report.signer);
            }
        }
        const std::optional<std::vector<Page>> sourcePages = pages(sourceBytes);
        pageCount = sourcePages ? static_cast<std::int64_t>(sourcePages->size()) : 0;
        if (request.placement &&
            (request.placement->page < 0 || request.placement->page >= pageCount)) {
            throw Failure::pageOutOfRange(request.placement->page);
        }
        // Signing again only appends an update: the earlier signatures keep
        // covering their bytes. A file whose cross-reference layout the
        // update cannot follow is rewritten as a classic PDF first (by the
        // signer); the signatures already in it then no longer match their
        // bytes, which the event says.
        toSign = sourceBytes;
    } else if (const auto received = receivedPDFPages(sourceBytes)) {
        // The received PDF is signed as it is: the update that carries the
        // signature draws its box and the initials on its pages, so that the
        // received bytes stay the signed copy's first bytes.
        pageCount = static_cast<std::int64_t>(received->size());
        if (request.placement &&
            (request.placement->page < 0 || request.placement->page >= pageCount)) {
            throw Failure::pageOutOfRange(request.placement->page);
        }
        if (request.initials && request.placement) {
            initialsPicture.emplace(*request.initials,
                                    decodedPicture(*this, request.initials->imageID).second);
        }
        marks = initialsMarks(*received, request.placement ? request.placement->page : -1,
                              initialsPicture);
        toSign = sourceBytes;
        receivedAsIs = true;
    } else {
        // A picture becomes a PDF of one page first.
        if (request.initials) {
            initialsPicture.emplace(*request.initials,
                                    decodedPicture(*this, request.initials->imageID).second);
        }
        Rendered rendered = render(sourceBytes, request.placement, std::nullopt, initialsPicture);
        toSign = std::move(rendered.bytes);
        pageCount = rendered.pageCount;
    }

    std::optional<PAdES::Appearance> appearance;
    if (request.placement) {
        appearance =
            PAdES::Appearance{.page = request.placement->page,
                              .rect = request.placement->rect,
                              .png = decodedPicture(*this, request.placement->imageID).first,
                              .caption = request.placement->caption};
    }
    const std::string signer = CertificateInfo::read(identity->certificate()).subjectCN;
    const std::optional<PAdES::Lock> lock = reports.empty() ? request.lock : std::nullopt;
    const auto signedWith = [&](const DER::Bytes& bytes, const std::vector<PAdES::Mark>& with) {
        return PAdES::sign(bytes, *identity,
                           {.signerName = signer,
                            .reason = request.reason,
                            .location = request.location,
                            .lock = lock,
                            .timestamp = request.timestamp,
                            .now = now},
                           appearance, with);
    };
    PAdES::Signed made;
    try {
        made = signedWith(toSign, marks);
    } catch (const PAdES::Failure& failure) {
        if (!receivedAsIs || failure.errorCase() != PAdES::Failure::Case::structure) {
            throw;
        }
        // A received PDF whose structure an update cannot follow (a damaged
        // cross-reference table) is drawn anew, its initials with it.
        made = signedWith(render(sourceBytes, request.placement, std::nullopt, initialsPicture).bytes,
                          {});
    }

    const std::string path = signedPath(document.id, now);
    store_.writeFile(made.bytes, path);
    const PAdES::Outcome& outcome = made.outcome;
    SignatureEventRecord row = SignatureEventRecord::create(UUIDv7::make(now), document.id, path,
                                                            request.placement.has_value(), now);
    row.certificateId = request.certificate.id;
    if (request.placement) {
        placeSignature(row, *request.placement);
    }
    row.tsaUrl = outcome.tsaURL;
    row.tsaTokenSha256 = outcome.tsaTokenSHA256;
    row.reason = request.reason;
    row.location = request.location;
    row.level = outcome.level;
    if (lock) {
        row.docmdp = PAdES::toRaw(*lock);
    }
    std::string summary = request.over
                              ? "Signed again over " + lastPathComponent(request.over->signedPath)
                              : std::string("Signed copy saved");
    summary += ": cryptographically signed with " + request.certificate.label + " (" +
               outcome.level + (outcome.tsaURL ? ", timestamped" : "") + ")";
    if (made.rewritten) {
        summary += "; the document was rewritten as a classic PDF (no object streams, not "
                   "linearized) to take the signature";
    }
    recordSignature(store_, document, row, std::move(summary));
    return {{row.id, path, pageCount}, outcome};
}

std::vector<SignatureEventRecord> Signing::signedCopies(std::string_view documentID) const {
    return store_.writer().read([&](Connection& connection) {
        return Record::fetchAll<SignatureEventRecord>(connection,
                                                      {.where = "document_id = ?",
                                                       .arguments = {std::string(documentID)},
                                                       .orderBy = "signed_at DESC"});
    });
}

} // namespace rz
