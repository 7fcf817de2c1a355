#pragma once

#include "theme/ModelPresenter.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace rz {

// The fields column of the detail pane for QML, as `DetailFields { model;
// documentID }`: the header's texts, the field rows of the grid with their
// badges and attention, the pickers' choices and the notices, all for the
// document of that id (in the review queue, else in the library); and the
// column's actions, each one model operation with the document's id. Texts
// are in the interface language and follow it.
class DetailFieldsPresenter : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(QString documentID READ documentID WRITE setDocumentID NOTIFY documentIDChanged)
    // The paper skin upper-cases parts of the meta line.
    Q_PROPERTY(bool paper READ paper WRITE setPaper NOTIFY changed)
    // The colours of a search hit in the marked texts.
    Q_PROPERTY(QColor markGround MEMBER markGround_ NOTIFY changed)
    Q_PROPERTY(QColor markInk MEMBER markInk_ NOTIFY changed)

    Q_PROPERTY(bool found READ found NOTIFY changed)
    Q_PROPERTY(bool canEdit READ canEdit NOTIFY changed)
    // The model's editing mode for a document that may be changed.
    Q_PROPERTY(bool editMode READ editMode NOTIFY changed)
    Q_PROPERTY(bool frozen READ frozen NOTIFY changed)

    // The header.
    Q_PROPERTY(QString kindLabel READ kindLabel NOTIFY changed)
    Q_PROPERTY(bool kindUnsure READ kindUnsure NOTIFY changed)
    // [{value, label}]: the kinds the menu offers.
    Q_PROPERTY(QVariantList kindChoices READ kindChoices NOTIFY changed)
    Q_PROPERTY(QString metaLine READ metaLine NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    // The title as rich text with the search's hits marked; empty when none.
    Q_PROPERTY(QString titleMarked READ titleMarked NOTIFY changed)
    Q_PROPERTY(QString stateText READ stateText NOTIFY changed)
    // "closed", "ledger" or "".
    Q_PROPERTY(QString stateLook READ stateLook NOTIFY changed)
    Q_PROPERTY(QString converted READ converted NOTIFY changed)
    Q_PROPERTY(bool offersRateChange READ offersRateChange NOTIFY changed)
    Q_PROPERTY(bool offersDaysRate READ offersDaysRate NOTIFY changed)
    Q_PROPERTY(QString missingRate READ missingRate NOTIFY changed)

    // The grid: [{field, label, mono, medium, note, coach, attention, badge,
    // tip}], one per row in order; `field` is "" for the VAT treatment and
    // category rows.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(QString vendor READ vendor NOTIFY changed)
    Q_PROPERTY(QString vendorMarked READ vendorMarked NOTIFY changed)
    Q_PROPERTY(QString numberText READ numberText NOTIFY changed)
    Q_PROPERTY(QString docDateText READ docDateText NOTIFY changed)
    Q_PROPERTY(QString dueDateText READ dueDateText NOTIFY changed)
    // Both dates, or "—".
    Q_PROPERTY(QString datesText READ datesText NOTIFY changed)
    Q_PROPERTY(QString netText READ netText NOTIFY changed)
    Q_PROPERTY(QString vatAmount READ vatAmount NOTIFY changed)
    Q_PROPERTY(QString vatLine READ vatLine NOTIFY changed)
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
    Q_PROPERTY(QString roundingLine READ roundingLine NOTIFY changed)
    // [{value, label}] of the pickers, and what each shows.
    Q_PROPERTY(QVariantList currencyOptions READ currencyOptions NOTIFY choicesChanged)
    Q_PROPERTY(QString currencySelection READ currencySelection NOTIFY changed)
    Q_PROPERTY(QVariantList treatmentOptions READ treatmentOptions NOTIFY choicesChanged)
    Q_PROPERTY(int treatmentSelection READ treatmentSelection NOTIFY changed)
    Q_PROPERTY(QVariantList categoryOptions READ categoryOptions NOTIFY choicesChanged)
    Q_PROPERTY(QString categorySelection READ categorySelection NOTIFY changed)
    // [{id, name}]: the vendor menu, by name.
    Q_PROPERTY(QVariantList vendorChoices READ vendorChoices NOTIFY choicesChanged)

    // [{code, text, merge, replaceTitle, invoiceID}]: the duplicate and
    // number-taken notices; `merge` offers the merge of an exact copy, a
    // non-empty `invoiceID` offers replacing that invoice's PDF or keeping
    // both.
    Q_PROPERTY(QVariantList notices READ notices NOTIFY changed)
    // The ledger's remarks on copies and look-alikes of the document.
    Q_PROPERTY(QStringList remarks READ remarks NOTIFY changed)

public:
    explicit DetailFieldsPresenter(QObject* parent = nullptr);

    QString documentID() const { return documentID_; }
    void setDocumentID(const QString& id);
    bool paper() const { return paper_; }
    void setPaper(bool paper);

    bool found() const { return item() != nullptr; }
    bool canEdit() const;
    bool editMode() const;
    bool frozen() const;

    QString kindLabel() const;
    bool kindUnsure() const;
    QVariantList kindChoices() const;
    QString metaLine() const;
    QString title() const;
    QString titleMarked() const;
    QString stateText() const;
    QString stateLook() const;
    QString converted() const;
    bool offersRateChange() const;
    bool offersDaysRate() const;
    QString missingRate() const;

    QVariantList rows() const;
    QString vendor() const;
    QString vendorMarked() const;
    QString numberText() const;
    QString docDateText() const;
    QString dueDateText() const;
    QString datesText() const;
    QString netText() const;
    QString vatAmount() const;
    QString vatLine() const;
    QString totalText() const;
    QString roundingLine() const;
    QVariantList currencyOptions() const;
    QString currencySelection() const;
    QVariantList treatmentOptions() const;
    int treatmentSelection() const;
    QVariantList categoryOptions() const;
    QString categorySelection() const;
    QVariantList vendorChoices() const;
    QVariantList notices() const;
    QStringList remarks() const;

    // The text as rich text with the search's hits marked; empty when the
    // search marks nothing in it.
    Q_INVOKABLE QString marked(const QString& text) const;
    // What a screen reader says of a row: `field` "" for a row without one,
    // `label` as shown, `place` where the field was read, spoken ("" when
    // not known).
    Q_INVOKABLE QString spokenRow(const QString& field, const QString& label,
                                  const QString& place) const;

    // Starts the editing mode and answers the field whose editor takes the
    // focus: the first typed field that needs a look, else the number.
    Q_INVOKABLE QString startEditing();
    // Saves the drafts (field key → typed text) in key order, reading dates
    // and amounts as the interface language writes them, and ends the
    // editing mode. The caller drops its drafts.
    Q_INVOKABLE void saveDrafts(const QVariantMap& drafts);
    // Ends the editing mode without saving.
    Q_INVOKABLE void endEditing();

    Q_INVOKABLE void setKind(int kind);
    Q_INVOKABLE void chooseVendor(const QString& vendorID);
    // Sends a typed name unless only blanks were typed; true when sent.
    Q_INVOKABLE bool addVendor(const QString& name);
    Q_INVOKABLE void setCurrency(const QString& code);
    Q_INVOKABLE void setTreatment(int treatment);
    // "" leaves the document without a category.
    Q_INVOKABLE void setCategory(const QString& categoryID);
    // The exchange-rate sheet for this document: on its date (today without
    // one) for "Change rate…", on its date for "Enter it…".
    Q_INVOKABLE void changeRate();
    Q_INVOKABLE void enterRate();
    Q_INVOKABLE void useDaysRate();
    Q_INVOKABLE void mergeExactCopy();
    Q_INVOKABLE void compare();
    Q_INVOKABLE void replacePDF(const QString& invoiceID);
    Q_INVOKABLE void keepBoth();

Q_SIGNALS:
    void documentIDChanged();
    // The pickers' and menus' lists (currencies, treatments, categories,
    // vendors) changed: told once after a burst of model changes and only
    // when they differ, since every binding on them is evaluated again when
    // told. The kinds mark the document's own, so they follow the document.
    void choicesChanged();

private:
    void modelUpdated() override;
    const ReviewItem* item() const;
    std::optional<Currency> businessBase() const;
    void askRate(bool todayWithoutDate);

    QString documentID_;
    bool paper_ = true;
    // The menus' lists as last told, and whether they were told at all.
    QVariantList toldChoices_;
    bool choicesTold_ = false;
    QColor markGround_;
    QColor markInk_;
};

} // namespace rz
