#pragma once

#include "core/Instant.h"
#include "core/RawValue.h"
#include "records/CertificateRecord.h"
#include "records/SignatureEventRecord.h"
#include "records/SignatureImageRecord.h"
#include "sign/DER.h"
#include "sign/PAdES.h"
#include "sign/PageRect.h"
#include "sign/PdfPages.h"
#include "sign/Picture.h"
#include "sign/SigningFailure.h"

#include <cairo.h>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rz {

class Store;
class SigningKeyVault;

// The signing screen's service: the saved signature and initials pictures,
// the drawable pages of a document, a new PDF of all pages with a signature
// picture, its caption and initials drawn on them, and the signed copies of
// a document, drawn or certified. Made per use over the open store.
class Signing {
public:
    using Failure = SigningFailure;

    // Where a signature picture goes.
    struct Placement {
        // Counted from 0.
        std::int64_t page = 0;
        PageRect rect;
        std::string imageID;
        // Lines written under the box.
        std::vector<std::string> caption{};

        bool operator==(const Placement&) const = default;
    };

    // Initials drawn on every page but the signature's.
    struct Initials {
        enum class Corner { bottomRight, bottomLeft, topRight, topLeft };

        std::string imageID;
        Corner corner = Corner::bottomRight;
        // The box the picture is fitted into, in points.
        double width = 0;
        double height = 0;

        bool operator==(const Initials&) const = default;
    };

    // One drawable page: its size in points and what draws it into a
    // context whose user space is the page, origin at the lower-left corner
    // and y growing upwards.
    using Page = DrawnPage;

    struct Rendered {
        DER::Bytes bytes;
        std::int64_t pageCount = 0;
    };

    // A signed copy written into the store.
    struct SignedCopy {
        // The new signature event's id.
        std::string eventID;
        // Relative to the store folder.
        std::string path;
        std::int64_t pages = 0;

        bool operator==(const SignedCopy&) const = default;
    };

    struct Certified {
        SignedCopy copy;
        PAdES::Outcome outcome;

        bool operator==(const Certified&) const = default;
    };

    // What a certified signing is asked for besides the document.
    struct Certification {
        // Without one the signature is invisible.
        std::optional<Placement> placement{};
        // Drawn only on a document not signed before, and only with a placement.
        std::optional<Initials> initials{};
        CertificateRecord certificate{};
        // Asked for; applied only to a document without signatures.
        std::optional<PAdES::Lock> lock{};
        std::optional<TimestampAuthority> timestamp{};
        std::optional<std::string> reason{};
        std::optional<std::string> location{};
        // An earlier signed copy of the same document to sign again.
        std::optional<SignatureEventRecord> over{};
    };

    static constexpr double signatureWidth = 180;
    static constexpr double initialsWidth = 64;
    static constexpr std::int64_t picturesOfEachKind = 10;
    // A picture page is at most this wide, in points.
    static constexpr double widestPicturePage = 595;
    static constexpr double initialsMargin = 28;

    explicit Signing(Store& store) : store_(store) {}

    // Every saved picture of the store, newest first.
    std::vector<SignatureImageRecord> images() const;
    // Saves the picture's bytes as given for the active business. Throws
    // Failure (badImage, notFound without a business, tooMany past ten of the
    // kind) and the store's failures; the file is written before its row.
    SignatureImageRecord saveImage(DER::ByteView png, SignatureImageRecord::Kind kind,
                                   std::string_view label, Instant now);
    // The saved picture's bytes. Throws Failure::notFound and the store's failures.
    DER::Bytes imageData(std::string_view id) const;
    // Forgets the picture's row; its file stays. An unknown id is no failure.
    void deleteImage(std::string_view id);

    // The store-relative path of the document's next signed copy:
    // "derived/<id>/signed-<stamp>.pdf", then "-2", "-3", ... while the name
    // is taken in the store folder.
    std::string signedPath(std::string_view documentID, Instant now) const;
    // Draws the saved signature (and initials on the other pages) into a new
    // copy of the original and records it with its signature event and a
    // `signed` event. Throws Failure (notFound, noOriginal, badImage,
    // unreadable, pageOutOfRange) and the store's failures; the copy is
    // written before its rows.
    SignedCopy signVisible(std::string_view documentID, const Placement& placement,
                           const std::optional<Initials>& initials,
                           const std::optional<std::string>& reason,
                           const std::optional<std::string>& location, Instant now);
    // Signs the original, or the earlier signed copy `over`, with the
    // certificate and records it as signVisible does. Reads the key from
    // `vault` (self-made) or `importedKeys`, and may wait for the timestamp
    // service: run it off the interface's thread. Throws Failure (notFound,
    // also for an `over` that is not one of the document's signed copies,
    // noOriginal, badImage, unreadable, pageOutOfRange), PAdES::Failure
    // (locked by a final certification among them), the certificate's and
    // the store's failures.
    Certified signCertified(std::string_view documentID, const Certification& request,
                            SigningKeyVault& vault, SigningKeyVault& importedKeys, Instant now);
    // The document's signature events, newest first.
    std::vector<SignatureEventRecord> signedCopies(std::string_view documentID) const;
    // "yyyy-MM-dd-HHmmss" in this computer's time zone.
    static std::string stamp(Instant now);
    // The rectangle as {"x":..,"y":..,"w":..,"h":..}, one decimal each.
    static std::string bboxJSON(const PageRect& rect);

    // The picture the bytes hold, or nothing.
    static std::optional<Picture> image(DER::ByteView bytes);
    static std::optional<DER::Bytes> png(const Picture& picture);
    // A photographed signature as dark ink on transparency, cropped to the
    // ink with a margin of 4 pixels; nothing when no pixel is darker than the
    // threshold (a luma from 0 to 1).
    static std::optional<Picture> removingBackground(const Picture& picture, double threshold);
    // The pages of a PDF, or a picture as one page; nothing for other bytes.
    static std::optional<std::vector<Page>> pages(DER::ByteView bytes);
    // A new PDF of all pages with the signature picture and its caption on
    // the placement's page and the initials on the others. Throws
    // Failure::unreadable and Failure::pageOutOfRange.
    static Rendered render(DER::ByteView bytes, const std::optional<Placement>& placement,
                           const std::optional<Picture>& signature,
                           const std::optional<std::pair<Initials, Picture>>& initials);
    // Writes the caption lines under the rectangle, the first baseline 12
    // points below it and each further line 11 points lower.
    static void drawCaption(const std::vector<std::string>& lines, const PageRect& under,
                            cairo_t* context);
    // The picture fitted into the box at its lower-left corner, keeping its
    // proportions.
    static PageRect fitted(const Picture& picture, const PageRect& box);
    // The initials' box on a page of that size.
    static PageRect initialsBox(const Initials& initials, double pageWidth, double pageHeight);

private:
    Store& store_;
};

std::string_view toRaw(Signing::Initials::Corner corner);

template <>
std::optional<Signing::Initials::Corner> fromRaw<Signing::Initials::Corner>(std::string_view raw);

template <>
std::span<const Signing::Initials::Corner> allCases<Signing::Initials::Corner>();

} // namespace rz
