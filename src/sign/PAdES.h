#pragma once

#include "core/Instant.h"
#include "sign/DER.h"
#include "sign/PAdESAppearance.h"
#include "sign/PAdESFailure.h"
#include "sign/PAdESOutcome.h"
#include "sign/SigningIdentity.h"
#include "sign/TimestampAuthority.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// PAdES signatures of the CAdES-detached kind, made by appending one
// incremental update to a PDF whose bytes stay as they are.
namespace rz::PAdES {

// The certification level a signer may ask for, written as the DocMDP /P.
enum class Lock : std::int64_t {
    final = 1,
    signatures = 2,
    annotations = 3,
};

std::int64_t toRaw(Lock lock);
// The lock of raw value 1, 2 or 3; nothing for any other value.
std::optional<Lock> lockFromRaw(std::int64_t raw);
std::span<const Lock> allLocks();
// What the signing screen offers, in the interface language.
std::string title(Lock lock);

// What a signature says besides the signer's identity.
struct Request {
    std::string signerName{};
    // Written only when given; an empty text is still written.
    std::optional<std::string> reason{};
    std::optional<std::string> location{};
    // Applied only to a document without signatures whose catalog has no /Perms.
    std::optional<Lock> lock{};
    std::optional<TimestampAuthority> timestamp{};
    Instant now{};
};

struct Signed {
    DER::Bytes bytes;
    Outcome outcome;
    // The document was rewritten as a classic PDF before the update was
    // appended (ClassicRewrite): its earlier signatures no longer match.
    bool rewritten = false;

    bool operator==(const Signed&) const = default;
};

// What the room for the CMS signed data in the signature dictionary holds
// beyond the estimate of its size.
inline constexpr std::size_t signatureRoomMargin = 512;
// How long signBlocking waits for its signing.
inline constexpr std::chrono::seconds blockingTimeLimit{120};

// Signs the document: verifies the signatures already in it, rewrites a
// document whose cross-reference layout an update cannot follow as a classic
// PDF (ClassicRewrite), appends the update (signature dictionary, widget,
// form entries, the appearance's objects when one is given), digests the
// signed byte ranges and writes the CMS signed data into the room reserved
// for it, sized from the identity and the timestamp token. May wait for the
// timestamp service, twice when the token outgrows its room; run it off the
// interface's thread. Throws Failure (tooBig when the second signed data
// outgrows the room measured by the first), and the failures of
// CMS::signedData unchanged.
Signed sign(DER::ByteView document, const SigningIdentity& identity, const Request& request);
// The same with a visible signature when `appearance` is given.
Signed sign(DER::ByteView document, const SigningIdentity& identity, const Request& request,
            const std::optional<Appearance>& appearance);

// A drawing put on a page by an update: a printed, locked annotation whose
// appearance is what `draw` makes (a signature picture with its caption,
// initials). The page's own content and text stay as they are.
struct Mark {
    // Counted from 0.
    std::int64_t page = 0;
    std::function<Appearance::Drawn(const Appearance::Allocate& allocate)> draw;
};

// The same with the marks drawn in the update that carries the signature,
// so that the signature covers them.
Signed sign(DER::ByteView document, const SigningIdentity& identity, const Request& request,
            const std::optional<Appearance>& appearance, const std::vector<Mark>& marks);

// The document with the marks drawn on its pages by one incremental update,
// its bytes kept as they are before it (a file whose cross-reference layout
// an update cannot follow is rewritten as a classic PDF first). Throws
// Failure::structure for a page it lacks or a structure it cannot update.
DER::Bytes drawn(DER::ByteView document, const std::vector<Mark>& marks);

// The same without an appearance, on a thread of its own while the caller
// waits at most `timeLimit`: Failure::timedOut after that, the signing then
// finishing unseen. The signing owns what it uses, so it outlives the wait
// safely, and it never runs on the waiting thread.
Signed signBlocking(DER::Bytes document, std::shared_ptr<const SigningIdentity> identity,
                    Request request, std::chrono::milliseconds timeLimit = blockingTimeLimit);

// Waits at most `limit` for signings that signBlocking started and that are
// still running, those whose callers stopped waiting among them; true when none
// is left. A program calls it before it exits: a signing still running while
// the process tears down its libraries would use them after their clean-up.
bool waitForRunningSignings(std::chrono::milliseconds limit);

// A text as a PDF hex string of UTF-16 big-endian with a byte-order mark.
std::string pdfText(std::string_view text);
// An instant as a PDF date literal in UTC: "(D:yyyyMMddHHmmss+00'00')".
std::string pdfDate(Instant instant);
// The form dictionary's body with the field added last to its /Fields and a
// /SigFlags 3 when it has none. /Fields kept in an object of its own is
// written into the body from `document`, the file the form is read from.
// Throws Failure::structure when /Fields is neither an array in the body nor
// a reference to one.
std::string addingField(std::int64_t field, std::string_view form, std::string_view document);
// The page dictionary's body with the annotation added first to its /Annots,
// an /Annots kept in an object of its own written into the body as
// addingField writes /Fields. Throws Failure::structure when /Annots is
// neither an array in the body nor a reference to one.
std::string addingAnnotation(std::int64_t annotation, std::string_view page,
                             std::string_view document);

} // namespace rz::PAdES
