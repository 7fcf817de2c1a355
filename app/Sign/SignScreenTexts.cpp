/*
 * Works out where a signature box sits on a page and composes the wording shown around it, in free
 * functions that keep no state between calls. Boxes are held in page points; a drag arrives in
 * view points and is brought back to page units, by division by the scale or through the page
 * frame, before any limit is applied. The drop that captionDrop computes is the kind of distance
 * moved and placed take as `below`, and the list from captionLines is what previewLines turns into
 * sized rows. Sentences are built as std::string by L and become QString at the end.
 */
#include "Sign/SignScreenTexts.h"

#include "Detail/PageGeometry.h"
#include "core/Localized.h"
#include "look/ScreenDates.h"
#include "model/Format.h"
#include "sign/PAdESAppearance.h"
#include "sign/Signing.h"
#include "store/Business.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace rz {
namespace {

QString signTextOf(const std::string& text) {
    return QString::fromStdString(text);
}

// Blanks are spaces and tabs; line breaks stay.
QString signCaptionTrimmed(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && (text[first] == u' ' || text[first] == u'\t')) {
        ++first;
    }
    while (last > first && (text[last - 1] == u' ' || text[last - 1] == u'\t')) {
        --last;
    }
    return text.mid(first, last - first);
}

PageFrame signUprightFrame(double pageWidth, double pageHeight, double scale) {
    return PageFrame{pageWidth, pageHeight, 0, scale};
}

} // namespace

namespace SignBox {

double scale(double availableWidth, double availableHeight, double pageWidth, double pageHeight) {
    // The tests are written as !(x > 0) so that NaN is refused along with zero and negative sizes.
    // The 0 returned here is the value moved and resized check for before they use a scale.
    if (!(pageWidth > 0) || !(pageHeight > 0) || !(availableWidth > 0) || !(availableHeight > 0)) {
        return 0;
    }
    return std::min(availableWidth / pageWidth, availableHeight / pageHeight);
}

QRectF onView(const QRectF& box, double pageWidth, double pageHeight, double scale) {
    return pageToView(signUprightFrame(pageWidth, pageHeight, scale), box);
}

QRectF moved(const QRectF& start, double dx, double dy, double scale, double pageWidth,
             double pageHeight, double below) {
    // Without a positive scale a view distance has no page equivalent, so the box stays where it
    // was.
    if (!(scale > 0)) {
        return start;
    }
    const PageFrame frame = signUprightFrame(pageWidth, pageHeight, scale);
    // The box's lower-left corner follows the pointer on the view.
    const QRectF view = pageToView(frame, start).translated(dx, dy);
    // On the view y grows downward, so bottomLeft is the visually lower corner, which is the x and
    // y that a page box is stored by.
    const QPointF corner = viewToPage(frame, view.bottomLeft());
    const double width = std::abs(start.width());
    const double height = std::abs(start.height());
    const double x = std::min(pageWidth - width, std::max(0.0, corner.x()));
    const double y = std::min(pageHeight - height, std::max(below, corner.y()));
    return {x, y, start.width(), start.height()};
}

QRectF resized(const QRectF& start, double dx, double scale, double pageWidth) {
    // A start without width has no proportion to keep, and the height below would divide by zero.
    if (!(scale > 0) || !(start.width() > 0)) {
        return start;
    }
    // A drag of 30 view points at scale 0.5 widens the box by 60 page points: 180 by 60 becomes
    // 240 by 80.
    double width = start.width() + dx / scale;
    width = std::min(width, pageWidth - start.x());
    // Applied after the right-edge limit, so the minimum wins when fewer than 60 points are left
    // beside the box.
    width = std::max(width, narrowest);
    return {start.x(), start.y(), width, start.height() * width / start.width()};
}

QRectF placed(double pageWidth, double pageHeight, double below) {
    // A page 200 points wide gives a width of 152 and a height of about 50.7, which keeps the
    // proportion of 180 to 60.
    const double width = std::min(180.0, std::max(narrowest, pageWidth - 2 * 24));
    const double height = 60 * width / 180;
    double x = pageWidth - 72 - width;
    // Centring starts on pages narrower than 276 points, before the box itself has to shrink at
    // 228. At 260 the right-hand rule would give x = 8, so the box goes to 40 instead.
    if (x < 24) {
        x = std::max(0.0, (pageWidth - width) / 2);
    }
    // `below` is applied last, so room for the caption comes before keeping the top of the box on
    // a very short page. On a page 100 points tall with a 60-point box and a drop of 12, y is 40.
    const double y = std::max(below, std::min(110.0, pageHeight - height));
    return {x, y, width, height};
}

QRectF initial() {
    // The same box that placed gives on a page 582 points wide and tall enough for it.
    return {330, 110, 180, 60};
}

double captionDrop(std::size_t lines) {
    // The zero case is handled apart because lines is unsigned and lines - 1 would wrap around.
    // Three lines reach 2 * 11 + 12 = 34 points.
    return lines == 0 ? 0 : static_cast<double>(lines - 1) * 11 + 12;
}

} // namespace SignBox

namespace SignScreenTexts {

QStringList captionLines(const QString& name, const QString& role, const LocalDate& today,
                         const QString& place) {
    QStringList parts;
    for (const QString& part : {name, role, signTextOf(Format::englishLongDate(today)), place}) {
        // Trimming comes before the emptiness test, so a field holding only spaces leaves no stray
        // separator: "Ann ", a blank role and "Oslo" give "Ann · 5 Mar 2026 · Oslo".
        const QString trimmed = signCaptionTrimmed(part);
        if (!trimmed.isEmpty()) {
            parts.push_back(trimmed);
        }
    }
    if (parts.isEmpty()) {
        return {};
    }
    // The result is a list of one entry, so previewLines makes a single 9-point row of it.
    return {parts.join(QStringLiteral(" \u00B7 "))};
}

std::vector<SignPreviewLine> previewLines(const QStringList& caption,
                                          const std::optional<QString>& certificateSigner,
                                          Instant now) {
    std::vector<SignPreviewLine> lines;
    for (const QString& line : caption) {
        lines.push_back({line, 9});
    }
    if (certificateSigner) {
        lines.push_back(
            {signTextOf(PAdES::Appearance::signedLine(certificateSigner->toStdString(), now)), 7});
    }
    return lines;
}

QString previewStamp(Instant now) {
    return signTextOf(Signing::stamp(now));
}

bool canSign(std::size_t pageCount, bool signingOver, bool hasImage, bool hasCertificate,
             bool withInitials, bool hasInitials) {
    if (pageCount == 0) {
        return false;
    }
    // When a signed copy is signed again only the certificate counts; the picture and the initials
    // are not looked at.
    if (signingOver) {
        return hasCertificate;
    }
    // Missing initials block signing only while the initials option is on.
    return (hasImage || hasCertificate) && (!withInitials || hasInitials);
}

QString footerSentence(bool signingOver, bool hasCertificate, const QString& stamp) {
    const std::string name = stamp.toStdString();
    if (signingOver) {
        return signTextOf(L("The signed copy you started from stays as it is. The new one "
                            "(signed-%@.pdf) keeps its bytes and adds your signature after them.",
                            {name}));
    }
    // A certificate decides the wording even when a picture is present too.
    if (hasCertificate) {
        return signTextOf(L("The original stays as received. A cryptographically signed copy "
                            "(signed-%@.pdf) is saved next to it, in the store.",
                            {name}));
    }
    return signTextOf(L("The original stays as received. A signed copy (signed-%@.pdf) is saved "
                        "next to it, in the store.",
                        {name}));
}

// Covers only a missing signature or certificate. When canSign refuses for want of pages or
// initials, no hint is given here.
QString footerHint(bool signingOver, bool hasImage, bool hasCertificate) {
    if (signingOver && !hasCertificate) {
        return signTextOf(
            L("Choose a certificate: signing a signed copy again adds a certificate signature."));
    }
    if (!signingOver && !hasImage && !hasCertificate) {
        return signTextOf(L("Add your signature (New, above) or choose a certificate."));
    }
    return {};
}

QString headerLine(const std::optional<DocumentRecord::Kind>& kind, std::size_t pageCount) {
    if (!kind) {
        return {};
    }
    return signTextOf(
        L("%@ · %lld pages", {Format::kind(*kind), static_cast<std::int64_t>(pageCount)}));
}

QString title(bool signingOver) {
    return signTextOf(signingOver ? L("Sign the signed copy") : L("Sign this document"));
}

QString pageLine(std::size_t page, std::size_t count) {
    // page is counted from zero, so index 1 of 3 reads "Page 2 of 3".
    return signTextOf(L("Page %lld of %lld", {LocalizedArgument::ungrouped(page + 1),
                                              LocalizedArgument::ungrouped(count)}));
}

QString initialsToggle(std::size_t pageCount) {
    // The current page is left out of the number, and the guard keeps an unsigned 0 - 1 from
    // becoming a huge count.
    return signTextOf(L("Initial the other %lld pages in the corner",
                        {static_cast<std::int64_t>(pageCount > 0 ? pageCount - 1 : 0)}));
}

QString makeCertificateTitle(const std::optional<QString>& businessName) {
    // An empty name is treated like no name, so the sentence never ends in a blank.
    const std::string name =
        businessName && !businessName->isEmpty() ? businessName->toStdString() : L("your business");
    return signTextOf(L("Make a certificate for %@", {name}));
}

QString shortFingerprint(const QString& fingerprint) {
    const QStringList pieces = fingerprint.split(u':', Qt::SkipEmptyParts);
    // With fewer than four pieces the ellipsis would hide nothing, so the text is returned as it
    // came, an empty one included.
    if (pieces.size() < 4) {
        return fingerprint;
    }
    return pieces[0] + u':' + pieces[1] + QStringLiteral(":\u2026:") + pieces.back();
}

QString certificateNote(const CertificateRecord& certificate) {
    QStringList parts;
    if (certificate.kind == CertificateRecord::Kind::imported) {
        parts.push_back(
            signTextOf(L("From %@", {certificate.issuer ? *certificate.issuer : L("a provider")})));
    } else {
        parts.push_back(signTextOf(L("Made on this computer, in its keyring")));
    }
    if (certificate.notAfter) {
        // The expiry is cut to its UTC day, so the month shown does not depend on this computer's
        // time zone: 23:30 UTC on 31 March stays in March.
        const auto days = std::chrono::floor<std::chrono::days>(
            std::chrono::time_point_cast<std::chrono::system_clock::duration>(
                *certificate.notAfter));
        const std::chrono::year_month_day ymd{days};
        if (const std::optional<LocalDate> day =
                LocalDate::make(static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                                static_cast<unsigned>(ymd.day()))) {
            const std::string locale = Interface::locale();
            const std::string date =
                screenDate(*day, "MMM yyyy", "MMMyyyy", Business::setupLanguage(locale), locale);
            // A day that cannot be built or formatted drops only the validity part; the rest of
            // the note still appears.
            if (!date.empty()) {
                parts.push_back(signTextOf(L("valid to %@", {date})));
            }
        }
    }
    const QString fingerprint =
        shortFingerprint(QString::fromStdString(certificate.fingerprintSha256));
    if (!fingerprint.isEmpty()) {
        parts.push_back(signTextOf(L("fingerprint %@", {fingerprint.toStdString()})));
    }
    return parts.join(QString::fromStdString(Interface::separator()));
}

// States the level that is asked for; the one actually reached is told after signing by
// SigningFacet::certifiedConfirmation.
QString levelText(const std::optional<QString>& timestampService) {
    if (!timestampService) {
        return signTextOf(L("B-B · no timestamp"));
    }
    return signTextOf(L("B-T · %@ timestamp", {timestampService->toStdString()}));
}

QString levelNote(const std::optional<QString>& timestampService) {
    if (!timestampService) {
        return {};
    }
    // The level is promised before the service is asked: say what happens
    // when it does not answer, as the signing then does.
    return signTextOf(L("If %@ doesn't answer, the copy is signed at level B-B, without a "
                        "timestamp, and you are told.",
                        {timestampService->toStdString()},
                        "Under the signature level; the value is the timestamp service's name"));
}

} // namespace SignScreenTexts
} // namespace rz
