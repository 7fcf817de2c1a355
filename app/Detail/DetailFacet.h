#pragma once

// moc reads the declarations below without the engine's headers.
#ifndef Q_MOC_RUN
#include "intake/LineItems.h"
#include "ledger/Edits.h"
#include "ledger/FindInDocument.h"
#include "model/ModelTypes.h"
#include "model/Spoken.h"
#include "records/DocumentRecord.h"
#include "records/SignatureEventRecord.h"
#include "records/VATTreatment.h"
#include "search/Search.h"
#endif

#include "model/ModelFacet.h"

#include <QImage>
#include <QSet>
#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rz {

class Store;

// The detail pane's part of the model: what the page column, the fields
// column and the links row read of one document, and the edits the fields
// column saves. The selected document and its list stay with the model.
class DetailFacet : public ModelFacet {
    Q_OBJECT

public:
    explicit DetailFacet(AppModel& model);

    // The model's detail pane, for whoever holds only the model.
    static DetailFacet& of(const AppModel& model);

    // Document edits: each passes the edit gate, writes in one transaction
    // and reloads; a failure becomes the blocking report.
    void setVendor(const QString& documentID, const std::optional<QString>& vendorID,
                   const std::optional<QString>& newName);
    void setCurrency(const QString& documentID, const QString& code);
    void setKind(const QString& documentID, DocumentRecord::Kind kind);
    void setCategory(const QString& documentID, const std::optional<QString>& categoryID);
    void setVATTreatment(const QString& documentID, VATTreatment treatment);
    // Makes the offered category and VAT treatment the vendor's defaults.
    void rememberForVendor(const Edits::MemoryOffer& offer);

    // The page column: field boxes, find in document, spoken places of fields.
    //
    // The boxes of the document's current field values that record one, in
    // one read: a stored box is four numbers (x, y, width, height in page
    // points from the page's lower-left corner) and its page is the stored
    // page number less one (at least 0). Rows whose box does not read or
    // whose page is not stored are left out; none without a store or when
    // the read fails.
    std::vector<Spoken::FieldBox> fieldBoxes(const QString& documentID);
    // Where each field's value lies on the page, in words, from the
    // document's stored text; none without a store or a readable text.
    std::map<std::string, Anchors::Anchor> spokenAnchors(const QString& documentID);
    // The matches of `text` in the document's stored text, at most 500, in
    // reading order; none for a blank text, without a store or a readable
    // text. Never fails.
    std::vector<FindInDocument::Hit> find(const QString& text, const QString& documentID);

    // The fields column's further sections: line items and signed copies.
    //
    // The document's stored invoice lines by position; none without a store
    // or when the read fails.
    std::vector<LineItems::Line> lineItems(const QString& documentID);
    // The document's signed copies, newest first; none without a store or
    // when the read fails.
    std::vector<SignatureEventRecord> signedCopies(const QString& documentID);
    // Opens the sign section on the document, signing over `over` when given;
    // the section shown now (review when none) is where signing returns to.
    // Ends the detail pane's editing mode.
    void startSigning(const QString& documentID,
                      const std::optional<SignatureEventRecord>& over = std::nullopt);
    // Saves the signed copy's PDF where the user chooses (through the model's
    // `chooseSavePlace`, offered `suggestedName`) and shows the saved file
    // (through `showSavedFile`). A copy that cannot be read, or a place that
    // cannot be written, becomes the blocking report; a cancelled choice
    // does nothing. The file is written whole or not at all.
    void exportSignedCopy(const SignatureEventRecord& copy, const QString& suggestedName);

    // The fields column's edits.
    //
    // Saves typed field values, in the order given, each through the edit
    // gate and the ledger's reviewer edits in a transaction of its own; a
    // refused value becomes the blocking report and the others are still
    // saved; the model reloads after each value stored.
    void saveDrafts(const QString& documentID,
                    const std::vector<std::pair<std::string, std::string>>& drafts);
    // Keeps a document whose number an issued invoice carries as a document
    // of its own; through the edit gate, then reloads.
    void keepBoth(const QString& documentID);
    // Gives a document with a rate of its own the rate of its day again;
    // through the edit gate, then reloads.
    void useDaysRate(const QString& documentID);

    // The links row.
    //
    // The mail the document came in; none without a store, when it came
    // from no mail, or when the lookup fails.
    std::optional<Search::Email> emailFor(const QString& documentID);

    // Preparing the next documents' pages.
    //
    // Called as a document starts being shown: in the list the reviewer
    // steps through (the library in the library section, else the visible
    // review queue) keeps the prepared pages of that document and the three
    // after it and drops every other; then reads, opens and draws the first
    // page (`pageWidth` pixels wide) of the next two that are not prepared
    // yet, on a low-priority worker thread. Returns at once; the results
    // come back to `prefetched` and the model's `originalCache` on the main
    // thread. Does nothing without a store or for a document not in that
    // list.
    void prefetch(const QString& documentID, int pageWidth = prefetchPageWidth);
    // The width of the page drawn ahead when the caller names none.
    static constexpr int prefetchPageWidth = 580;
    // Prepared pages of the documents that follow the selected one.
    std::map<QString, PrefetchedPage> prefetched;
    // Whether reads started by `prefetch` are still on their way back.
    bool prefetchReading() const { return !prefetchReading_.isEmpty(); }

private:
    // Takes a prefetched file back on the main thread: caches the file and
    // keeps its opened document while it is still wanted.
    void prefetchArrived(const std::shared_ptr<Store>& books, const OriginalFile& file,
                         const std::shared_ptr<OriginalPages>& opened, const QImage& firstPage);
    // The documents whose prepared pages the last prefetch keeps, and those
    // being read now.
    QSet<QString> prefetchKeep_;
    QSet<QString> prefetchReading_;
    // Opened PDFs must go while the PDF library still stands: when the
    // application ends, even when the model outlives it.
    bool prefetchReleasedAtTheEnd_ = false;
};

} // namespace rz
