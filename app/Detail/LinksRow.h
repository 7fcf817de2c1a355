#pragma once

// moc reads the declarations below without the engine's headers.
#ifndef Q_MOC_RUN
#include "core/Instant.h"
#include "records/DocumentRecord.h"
#endif
#include "theme/ModelPresenter.h"

#include <QString>
#include <QVariantList>
#include <optional>
#include <string>

namespace rz {

namespace links_row {

// What the document links row depends on.
struct Subject {
    DocumentRecord::Status status = DocumentRecord::Status::needsReview;
    DocumentRecord::Kind kind = DocumentRecord::Kind::invoice;
    DocumentRecord::OriginKind originKind = DocumentRecord::OriginKind::attachment;
    bool frozen = false;
    bool hasOriginal = false;
    // The original has pages (a PDF or a picture), which the PDF tools and
    // signing work on; a CSV statement or an XML file has none.
    bool originalHasPages = true;
    // The mail it came in is in the store.
    bool cameByEmail = false;
    // Live businesses of the store, the document's own included.
    std::size_t liveBusinesses = 1;
    std::size_t signedCopies = 0;
    // An issued invoice listed for this document.
    bool issuedInvoiceListed = false;
};

enum class EmailItem { none, link, menu };

// The links shown, in the row's order; each present or absent as a whole.
struct Links {
    bool showEmail = false;
    EmailItem email = EmailItem::none;
    bool move = false;
    bool toolsAndSign = false;
    bool undoApproval = false;
    // "Issued invoice …", "I received this", "I sent this".
    bool issuedInvoice = false;
    bool received = false;
    bool sent = false;
    bool operator==(const Links&) const = default;
};
Links links(const Subject& subject);
// Whether an original stored under `path` has pages, by its file name's
// extension.
bool hasPages(const std::string& path);

// "Signed copy of " and the UTC calendar day of the signing.
std::string signedCopyTitle(Instant signedAt);
// The "Move…" tooltip: an approved document warns that it becomes void here.
std::string moveTip(DocumentRecord::Status status);
// The "Undo approval" tooltip naming the ledger number kept for it.
std::string undoApprovalTip(const std::optional<std::string>& ledgerNo);

} // namespace links_row

// The document links row for QML, as `DocumentLinks { model; documentID }`:
// which links show, the menus' entries, and the actions, each one model
// operation with the document's id. The mail, the signed copies and the
// businesses are read again at every reload.
class LinksRowPresenter : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(QString documentID READ documentID WRITE setDocumentID NOTIFY documentIDChanged)
    Q_PROPERTY(bool showsEmail READ showsEmail NOTIFY changed)
    // "none", "link" or "menu".
    Q_PROPERTY(QString emailItem READ emailItem NOTIFY changed)
    // Whether e-mailing a document can be prepared here.
    Q_PROPERTY(bool canEmail READ canEmail CONSTANT)
    // [{id, title}]: the signed copies, newest first.
    Q_PROPERTY(QVariantList signedCopies READ signedCopies NOTIFY signedCopiesChanged)
    Q_PROPERTY(bool showsMove READ showsMove NOTIFY changed)
    Q_PROPERTY(QString moveTip READ moveTip NOTIFY changed)
    // [{id, name}]: the other live businesses.
    Q_PROPERTY(QVariantList moveChoices READ moveChoices NOTIFY moveChoicesChanged)
    Q_PROPERTY(bool showsSign READ showsSign NOTIFY changed)
    Q_PROPERTY(bool showsUndoApproval READ showsUndoApproval NOTIFY changed)
    Q_PROPERTY(QString undoApprovalTip READ undoApprovalTip NOTIFY changed)
    // "Issued invoice " and the number; empty when not shown.
    Q_PROPERTY(QString issuedInvoice READ issuedInvoice NOTIFY changed)
    Q_PROPERTY(bool showsReceived READ showsReceived NOTIFY changed)
    Q_PROPERTY(bool showsSent READ showsSent NOTIFY changed)
    // Anything at all to show.
    Q_PROPERTY(bool any READ any NOTIFY changed)

public:
    explicit LinksRowPresenter(QObject* parent = nullptr);

    QString documentID() const { return documentID_; }
    void setDocumentID(const QString& id);

    bool showsEmail() const { return snapshot_.links.showEmail; }
    QString emailItem() const;
    bool canEmail() const;
    QVariantList signedCopies() const { return snapshot_.copies; }
    bool showsMove() const { return snapshot_.links.move; }
    QString moveTip() const;
    QVariantList moveChoices() const { return snapshot_.businesses; }
    bool showsSign() const { return snapshot_.links.toolsAndSign; }
    bool showsUndoApproval() const { return snapshot_.links.undoApproval; }
    QString undoApprovalTip() const;
    QString issuedInvoice() const;
    bool showsReceived() const { return snapshot_.links.received; }
    bool showsSent() const { return snapshot_.links.sent; }
    bool any() const;

    Q_INVOKABLE void moveTo(const QString& businessID);
    // Opens the e-mail sheet with the original, or with the signed copy
    // `signedCopyID` when given.
    Q_INVOKABLE void email(const QString& signedCopyID = {});
    Q_INVOKABLE void sign();
    Q_INVOKABLE void undoApproval();
    Q_INVOKABLE void markIssued();
    Q_INVOKABLE void markReceived();
    Q_INVOKABLE void openIssuedInvoice();

Q_SIGNALS:
    // The two lists tell only when their rows changed: their repeaters
    // make every menu item again when told.
    void signedCopiesChanged();
    void moveChoicesChanged();
    void documentIDChanged();

protected:
    void modelUpdated() override;

private:
    // What the row shows, read once per change of the model.
    struct Snapshot {
        bool found = false;
        links_row::Links links;
        DocumentRecord::Status status = DocumentRecord::Status::needsReview;
        std::optional<std::string> ledgerNo;
        QVariantList copies;
        QVariantList businesses;
        QString invoiceID;
        QString invoiceNumber;
    };
    void refresh();

    QString documentID_;
    Snapshot snapshot_;
};

} // namespace rz
