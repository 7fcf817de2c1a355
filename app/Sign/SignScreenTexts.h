#pragma once

#include "core/Instant.h"
#include "core/LocalDate.h"
#include "records/CertificateRecord.h"
#include "records/DocumentRecord.h"

#include <QRectF>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

namespace rz {

// The signature box on the signing page. Boxes are in page points with the
// origin at the page's lower-left corner and y upward (x, y, width, height);
// the page is shown upright at `scale` view points per page point from the
// view's top-left corner. Conversions go through the page geometry the
// document detail uses.
namespace SignBox {

// The largest scale at which the page fits the space offered; 0 for a page
// without area.
double scale(double availableWidth, double availableHeight, double pageWidth, double pageHeight);
// The box on the view, y downward from the page's top-left corner.
QRectF onView(const QRectF& box, double pageWidth, double pageHeight, double scale);
// Where a box that was at `start` when the drag began lies after a drag of
// (dx, dy) view points: moved by the drag, kept on the page where it fits
// (a box larger than the page keeps its left or bottom edge on the page),
// with the caption that hangs `below` points under it on the page too.
QRectF moved(const QRectF& start, double dx, double dy, double scale, double pageWidth,
             double pageHeight, double below = 0);
// The box resized by a drag of the corner handle by dx view points: the
// lower-left corner stays, the width follows the drag up to the page's right
// edge but never below `narrowest`, the height keeps the start's proportion.
QRectF resized(const QRectF& start, double dx, double scale, double pageWidth);
// Where the box goes when a page is opened: 180 by 60, 72 points in from
// the right edge and 110 up from the bottom. On a page too narrow for that
// (a till slip) it is narrower, keeping its proportion and 24 points at
// either side, and centred; on a short page it comes down until its top is
// on the page; its caption, `below` points under it, stays on the page.
QRectF placed(double pageWidth, double pageHeight, double below = 0);
// The box before any page is known.
QRectF initial();
// How far under the box the caption reaches, in page points, for that
// many lines: the first baseline 12 points down, the next 11 apart.
double captionDrop(std::size_t lines);

constexpr double narrowest = 60;

} // namespace SignBox

// One line of the caption preview: its text and point size.
struct SignPreviewLine {
    QString text;
    double size = 9;
    bool operator==(const SignPreviewLine&) const = default;
};

// The signing screen's sentences and rules, without the screen.
namespace SignScreenTexts {

// The caption under a visible signature: name, role, the day (as in
// 5 Mar 2026) and place, each trimmed of blanks, the empty ones left out,
// joined by " · " into one line.
QStringList captionLines(const QString& name, const QString& role, const LocalDate& today,
                         const QString& place);
// What the box shows under the signature: the caption at 9 points when it
// is on, then, with a certificate, the signed line at 7 points.
std::vector<SignPreviewLine> previewLines(const QStringList& caption,
                                          const std::optional<QString>& certificateSigner,
                                          Instant now);
// "yyyy-MM-dd-HHmmss" in this computer's time, as signed copies are named.
QString previewStamp(Instant now);
// Whether the sign buttons are enabled.
bool canSign(std::size_t pageCount, bool signingOver, bool hasImage, bool hasCertificate,
             bool withInitials, bool hasInitials);
// The footer's sentence about the copy that will be saved.
QString footerSentence(bool signingOver, bool hasCertificate, const QString& stamp);
// The footer's hint, empty when none is due.
QString footerHint(bool signingOver, bool hasImage, bool hasCertificate);
// The panel's first line: the kind and the page count; empty without a
// document.
QString headerLine(const std::optional<DocumentRecord::Kind>& kind, std::size_t pageCount);
QString title(bool signingOver);
// "Page 2 of 3".
QString pageLine(std::size_t page, std::size_t count);
QString initialsToggle(std::size_t pageCount);
// The row offering to make a certificate, for the business's name (none:
// "your business").
QString makeCertificateTitle(const std::optional<QString>& businessName);
// The note under a certificate's row: where it comes from, its validity
// and its short fingerprint.
QString certificateNote(const CertificateRecord& certificate);
// "3A:7F:…:C2" for a long fingerprint; a short one unchanged.
QString shortFingerprint(const QString& fingerprint);
// The level a certificate signature gets with the timestamp service named
// (none: no timestamp).
QString levelText(const std::optional<QString>& timestampService);
// Under the level: what is made should the service not answer; empty
// without a service.
QString levelNote(const std::optional<QString>& timestampService);

} // namespace SignScreenTexts
} // namespace rz
