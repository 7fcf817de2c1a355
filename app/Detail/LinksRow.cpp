/*
 * Decides which actions a document offers, words their titles and tips, and carries them out. The
 * refresh step condenses the model into a Subject, links turns that into flags, and the result is
 * kept in a snapshot that the getters and actions read. Moving, signing, undoing, marking and
 * opening the invoice test their flag again before they call the model, so a late click on an item
 * no longer offered does nothing. After a model update the signed copies and the businesses are
 * announced only if their content differs.
 */
#include "Detail/LinksRow.h"

#include "Business/BusinessFacet.h"
#include "Detail/DetailActions.h"
#include "Detail/DetailFacet.h"
#include "Documents/DocumentsFacet.h"
#include "Email/EmailFacet.h"
#include "Income/IncomeFacet.h"
#include "Review/ReviewFacet.h"
#include "core/Localized.h"
#include "model/AppModel.h"
#include "model/Format.h"
#include "theme/LanguageStore.h"

#include <QVariantMap>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <set>

namespace rz {

namespace links_row {

// Works on the plain facts in Subject alone, without the model, so refresh must have filled in
// each of them before the call.
Links links(const Subject& subject) {
    using Status = DocumentRecord::Status;
    using Kind = DocumentRecord::Kind;
    const bool rejected = subject.status == Status::rejected;
    Links shown;
    // The source e-mail and the sending of the original depend on neither status nor freezing, so
    // a rejected or frozen document keeps them.
    shown.showEmail = subject.cameByEmail;
    if (subject.hasOriginal) {
        // A menu is needed only when there is a choice between the original and at least one
        // signed copy; otherwise a plain link will do.
        shown.email = subject.signedCopies > 0 ? EmailItem::menu : EmailItem::link;
    }
    // Moving takes another business to move to, hence at least two live ones.
    shown.move = subject.liveBusinesses >= 2 && !subject.frozen && !rejected;
    // Freezing is not tested here: a frozen document with a paged original still offers its tools
    // and signing.
    shown.toolsAndSign = subject.hasOriginal && subject.originalHasPages && !rejected;
    shown.undoApproval = subject.status == Status::approved && !subject.frozen;
    // The origin picks one of two opposite offers. An issued document can be marked received and
    // may lead to its invoice; one of another origin can be marked as sent, but only if its kind
    // is invoice, other or unknown.
    if (!rejected && !subject.frozen) {
        if (subject.originKind == DocumentRecord::OriginKind::issued) {
            shown.issuedInvoice = subject.issuedInvoiceListed;
            shown.received = true;
        } else {
            shown.sent = subject.kind == Kind::invoice || subject.kind == Kind::other ||
                         subject.kind == Kind::unknown;
        }
    }
    return shown;
}

bool hasPages(const std::string& path) {
    // The name alone decides; the file is not opened. The extension includes its dot, so
    // "Scan.PDF" becomes ".pdf" and is found, while a name without an extension gives an empty
    // string and is not.
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    static const std::set<std::string> paged{".pdf",  ".jpg", ".jpeg", ".png", ".heic",
                                             ".heif", ".tif", ".tiff", ".webp"};
    return paged.contains(extension);
}

std::string signedCopyTitle(Instant signedAt) {
    // Drops the time of day without converting between time zones. Unlike a duration cast, floor
    // also rounds instants before the epoch down to their own day.
    const std::chrono::year_month_day day{std::chrono::floor<std::chrono::days>(signedAt)};
    const auto date =
        LocalDate::make(static_cast<int>(day.year()), static_cast<unsigned>(day.month()),
                        static_cast<unsigned>(day.day()));
    return L("Signed copy of %@", {Format::shortDate(date)},
             "Detail pane, Email menu: a signed copy to send; %@ is the day it was signed");
}

std::string moveTip(DocumentRecord::Status status) {
    if (status == DocumentRecord::Status::approved) {
        return L("File it under another business: it becomes void here and goes to review there");
    }
    return L("File it under another business");
}

std::string undoApprovalTip(const std::optional<std::string>& ledgerNo) {
    return L("Back to Needs review; its number %@ stays reserved for it (Ctrl+Z right after "
             "approving)",
             {Interface::ledgerNumber(ledgerNo.value_or(std::string()))},
             "Detail pane, tooltip of Undo approval; %@ is the document's ledger number");
}

} // namespace links_row

namespace {

QString linksText(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

LinksRowPresenter::LinksRowPresenter(QObject* parent)
    : ModelPresenter({&AppModel::reviewChanged, &DocumentsFacet::libraryChanged,
                      &AppModel::revisionChanged, &AppModel::storeChanged, &AppModel::entityChanged,
                      &IncomeFacet::invoicesChanged},
                     parent) {
    // The titles of the signed copies are worded while the snapshot is built, so it must be
    // rebuilt before the signals go out; a signal alone would hand QML the titles in the old
    // language.
    connect(&LanguageStore::shared(), &LanguageStore::languageChanged, this, [this] {
        refresh();
        Q_EMIT changed();
        Q_EMIT signedCopiesChanged();
        Q_EMIT moveChoicesChanged();
    });
}

void LinksRowPresenter::setDocumentID(const QString& id) {
    if (id == documentID_) {
        return;
    }
    documentID_ = id;
    Q_EMIT documentIDChanged();
    updateWithModel();
}

void LinksRowPresenter::modelUpdated() {
    // Both lists are taken before refresh replaces the snapshot, as there would be nothing left to
    // compare with afterwards. Comparing content spares the views of these lists an update when
    // something unrelated in the model changed.
    const QVariantList copies = snapshot_.copies;
    const QVariantList businesses = snapshot_.businesses;
    refresh();
    Q_EMIT changed();
    if (snapshot_.copies != copies)
        Q_EMIT signedCopiesChanged();
    if (snapshot_.businesses != businesses)
        Q_EMIT moveChoicesChanged();
}

void LinksRowPresenter::refresh() {
    // Starting from an empty snapshot means that without a document the flags are at their
    // defaults and found is not set, so nothing of the previous document can be acted on.
    snapshot_ = Snapshot{};
    // The pointer refers to an item held elsewhere and is used only within this call; what is
    // needed later is copied into the snapshot.
    const ReviewItem* shown = model_ ? detail_actions::shownItem(*model_, documentID_) : nullptr;
    if (!shown) {
        return;
    }
    const DocumentRecord& document = shown->document;
    snapshot_.found = true;
    snapshot_.status = document.status;
    snapshot_.ledgerNo = document.ledgerNo;

    links_row::Subject subject;
    subject.status = document.status;
    subject.kind = document.kind;
    subject.originKind = document.originKind;
    subject.frozen = document.frozen;
    subject.hasOriginal = document.originalPath.has_value();
    // The test of hasOriginal comes first because the path may be dereferenced only when there is
    // one.
    subject.originalHasPages = subject.hasOriginal && links_row::hasPages(*document.originalPath);
    subject.cameByEmail = model_->detail().emailFor(documentID_).has_value();
    const auto businesses = model_->business().liveBusinesses();
    subject.liveBusinesses = businesses.size();
    // Copies are looked up only for a document with an original, in line with links, which offers
    // the menu only then.
    const auto copies = subject.hasOriginal ? model_->detail().signedCopies(documentID_)
                                            : std::vector<SignatureEventRecord>{};
    subject.signedCopies = copies.size();
    for (const auto& invoice : model_->income().invoices()) {
        // The first invoice that refers to this document is taken. Flag, ID and number are set
        // together, so whenever the flag is on, openIssuedInvoice has the ID that goes with it.
        if (invoice.document && invoice.document->id == document.id) {
            subject.issuedInvoiceListed = true;
            snapshot_.invoiceID = linksText(invoice.invoice.id);
            snapshot_.invoiceNumber = linksText(invoice.invoice.number);
            break;
        }
    }
    snapshot_.links = links_row::links(subject);

    for (const auto& copy : copies) {
        snapshot_.copies.append(QVariantMap{
            {QStringLiteral("id"), linksText(copy.id)},
            {QStringLiteral("title"), linksText(links_row::signedCopyTitle(copy.signedAt))}});
    }
    for (const auto& business : businesses) {
        // The document's own business is no target, yet it counts in liveBusinesses above: with
        // three live businesses, one of them its own, the count is 3 and the list offers 2.
        if (business.id != document.entityId) {
            snapshot_.businesses.append(
                QVariantMap{{QStringLiteral("id"), linksText(business.id)},
                            {QStringLiteral("name"), linksText(business.name)}});
        }
    }
}

QString LinksRowPresenter::emailItem() const {
    // There is no default label, so a compiler that warns about unhandled enumerators points here
    // when one is added.
    switch (snapshot_.links.email) {
    case links_row::EmailItem::link:
        return QStringLiteral("link");
    case links_row::EmailItem::menu:
        return QStringLiteral("menu");
    case links_row::EmailItem::none:
        break;
    }
    return QStringLiteral("none");
}

bool LinksRowPresenter::canEmail() const {
    return true;
}

void LinksRowPresenter::email(const QString& signedCopyID) {
    if (model_ && !documentID_.isEmpty()) {
        model_->emails().emailDocument(documentID_, signedCopyID);
    }
}

QString LinksRowPresenter::moveTip() const {
    // Without a document the status is only a default, so no tip is worded from it.
    return snapshot_.found ? linksText(links_row::moveTip(snapshot_.status)) : QString();
}

QString LinksRowPresenter::undoApprovalTip() const {
    return snapshot_.found ? linksText(links_row::undoApprovalTip(snapshot_.ledgerNo)) : QString();
}

QString LinksRowPresenter::issuedInvoice() const {
    if (!snapshot_.links.issuedInvoice) {
        return {};
    }
    return linksText(L("Issued invoice %@", {snapshot_.invoiceNumber.toStdString()}));
}

bool LinksRowPresenter::any() const {
    // Each flag of Links has to appear here; a document whose only offer is missing from this test
    // would count as having none.
    const auto& shown = snapshot_.links;
    return shown.showEmail || shown.email != links_row::EmailItem::none || shown.move ||
           shown.toolsAndSign || shown.undoApproval || shown.issuedInvoice || shown.received ||
           shown.sent;
}

void LinksRowPresenter::moveTo(const QString& businessID) {
    if (model_ && snapshot_.links.move) {
        model_->business().moveDocument(documentID_, businessID);
    }
}

void LinksRowPresenter::sign() {
    if (model_ && snapshot_.links.toolsAndSign) {
        model_->detail().startSigning(documentID_);
    }
}

void LinksRowPresenter::undoApproval() {
    if (model_ && snapshot_.links.undoApproval) {
        model_->reviewing().undoApproval(documentID_);
    }
}

void LinksRowPresenter::markIssued() {
    // The sent flag guards markIssued, and the received flag guards markReceived. As links sets
    // them in opposite branches, at most one of the two can act on a given snapshot.
    if (model_ && snapshot_.links.sent) {
        model_->income().markIssued(documentID_);
    }
}

void LinksRowPresenter::markReceived() {
    if (model_ && snapshot_.links.received) {
        model_->income().markReceived(documentID_);
    }
}

void LinksRowPresenter::openIssuedInvoice() {
    if (model_ && snapshot_.links.issuedInvoice) {
        model_->income().openInvoice(snapshot_.invoiceID);
    }
}

} // namespace rz
