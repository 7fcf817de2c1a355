#pragma once

// moc reads the declarations below without the engine's headers.
#ifndef Q_MOC_RUN
#include "core/Currency.h"
#include "model/ReviewItem.h"
#include "store/Store.h"
#endif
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
    Q_PROPERTY(bool paper READ paper WRITE setPaper NOTIFY paperChanged)
    // The colours of a search hit in the marked texts.
    Q_PROPERTY(QColor markGround READ markGround WRITE setMarkGround NOTIFY marksChanged)
    Q_PROPERTY(QColor markInk READ markInk WRITE setMarkInk NOTIFY marksChanged)

    RZ_TOLD(bool, found)
    RZ_TOLD(bool, canEdit)
    // The model's editing mode for a document that may be changed.
    RZ_TOLD(bool, editMode)
    RZ_TOLD(bool, frozen)

    // The header.
    RZ_TOLD(QString, kindLabel)
    RZ_TOLD(bool, kindUnsure)
    // [{value, label}]: the kinds the menu offers.
    RZ_TOLD(QVariantList, kindChoices)
    RZ_TOLD(QString, metaLine)
    RZ_TOLD(QString, title)
    // The title as rich text with the search's hits marked; empty when none.
    RZ_TOLD(QString, titleMarked)
    RZ_TOLD(QString, stateText)
    // "closed", "ledger" or "".
    RZ_TOLD(QString, stateLook)
    RZ_TOLD(QString, converted)
    RZ_TOLD(bool, offersRateChange)
    RZ_TOLD(bool, offersDaysRate)
    RZ_TOLD(QString, missingRate)

    // The grid: [{field, label, mono, medium, note, coach, attention, badge,
    // tip, spoken}], one per row in order; `field` is "" for the VAT
    // treatment and category rows. `spoken` is what a screen reader says of
    // the row without where it was read (`spokenRow` adds that).
    RZ_TOLD(QVariantList, rows)
    RZ_TOLD(QString, vendor)
    RZ_TOLD(QString, vendorMarked)
    RZ_TOLD(QString, numberText)
    RZ_TOLD(QString, docDateText)
    RZ_TOLD(QString, dueDateText)
    // Both dates, or "—".
    RZ_TOLD(QString, datesText)
    RZ_TOLD(QString, netText)
    RZ_TOLD(QString, vatAmount)
    RZ_TOLD(QString, vatLine)
    RZ_TOLD(QString, totalText)
    RZ_TOLD(QString, roundingLine)
    // The values above as rich text with the search's hits marked; empty
    // when none.
    RZ_TOLD(QString, numberMarked)
    RZ_TOLD(QString, docDateMarked)
    RZ_TOLD(QString, dueDateMarked)
    RZ_TOLD(QString, datesMarked)
    RZ_TOLD(QString, netMarked)
    RZ_TOLD(QString, vatAmountMarked)
    RZ_TOLD(QString, vatLineMarked)
    RZ_TOLD(QString, totalMarked)
    // [{value, label}] of the pickers, and what each shows.
    Q_PROPERTY(QVariantList currencyOptions READ currencyOptions NOTIFY choicesChanged)
    RZ_TOLD(QString, currencySelection)
    Q_PROPERTY(QVariantList treatmentOptions READ treatmentOptions NOTIFY choicesChanged)
    RZ_TOLD(int, treatmentSelection)
    Q_PROPERTY(QVariantList categoryOptions READ categoryOptions NOTIFY choicesChanged)
    RZ_TOLD(QString, categorySelection)
    // [{id, name}]: the vendor menu, by name.
    Q_PROPERTY(QVariantList vendorChoices READ vendorChoices NOTIFY choicesChanged)

    // [{code, text, merge, replaceTitle, invoiceID}]: the duplicate and
    // number-taken notices; `merge` offers the merge of an exact copy, a
    // non-empty `invoiceID` offers replacing that invoice's PDF or keeping
    // both.
    RZ_TOLD(QVariantList, notices)
    // The ledger's remarks on copies and look-alikes of the document.
    RZ_TOLD(QStringList, remarks)

public:
    explicit DetailFieldsPresenter(QObject* parent = nullptr);

    QString documentID() const { return documentID_; }
    void setDocumentID(const QString& id);
    bool paper() const { return paper_; }
    void setPaper(bool paper);
    QColor markGround() const { return markGround_; }
    void setMarkGround(const QColor& colour);
    QColor markInk() const { return markInk_; }
    void setMarkInk(const QColor& colour);

    QVariantList currencyOptions() const;
    QVariantList treatmentOptions() const;
    QVariantList categoryOptions() const;
    QVariantList vendorChoices() const;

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
    void paperChanged();
    void marksChanged();
    // The pickers' and menus' lists (currencies, treatments, categories,
    // vendors) changed: told once after a burst of model changes and only
    // when they differ, since every binding on them is evaluated again when
    // told. The kinds mark the document's own, so they follow the document.
    void choicesChanged();

private:
    void modelUpdated() override;
    // Tells each value that changed since it was last told.
    void tellValues();
    // The marked values follow the marks' colours.
    void setMarkColour(QColor& mark, const QColor& colour);
    const ReviewItem* item() const;
    bool foundNow() const { return item() != nullptr; }
    bool canEditNow() const;
    bool editModeNow() const;
    bool frozenNow() const;
    QString kindLabelNow() const;
    bool kindUnsureNow() const;
    QVariantList kindChoicesNow() const;
    QString metaLineNow() const;
    QString titleNow() const;
    QString stateTextNow() const;
    QString stateLookNow() const;
    QString convertedNow() const;
    bool offersRateChangeNow() const;
    bool offersDaysRateNow() const;
    QString missingRateNow() const;
    QVariantList rowsNow() const;
    QString vendorNow() const;
    QString numberTextNow() const;
    QString docDateTextNow() const;
    QString dueDateTextNow() const;
    QString datesTextNow() const;
    QString netTextNow() const;
    QString vatAmountNow() const;
    QString vatLineNow() const;
    QString totalTextNow() const;
    QString roundingLineNow() const;
    QString currencySelectionNow() const;
    int treatmentSelectionNow() const;
    QString categorySelectionNow() const;
    QVariantList noticesNow() const;
    // The remarks read from the store again only for another document,
    // store or revision.
    QStringList remarksNow();
    struct RemarksRead {
        QString documentID;
        const Store* store = nullptr;
        qint64 revision = -1;
        QStringList remarks;
    };
    std::optional<RemarksRead> remarksRead_;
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
