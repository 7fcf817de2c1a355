#pragma once

#include "records/CategoryRecord.h"
#include "records/VATTreatment.h"
#include "theme/ModelPresenter.h"

#include <QObject>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>
#include <span>
#include <vector>

namespace rz {

class AppModel;

// The Quick Look sheet's size: at most 980 points wide and 70 % of the
// screen's visible width, 88 % of its height; 840 × 792 without a screen.
QSizeF quickLookSize(std::optional<QSizeF> visibleFrame);

// The VAT picker's five treatments, in the order of their keys 1 to 5.
std::span<const VATTreatment> vatPickerOrder();
// The label of a treatment in the VAT picker, localized.
QString vatPickerTitle(VATTreatment treatment);

// What one key press does in the VAT picker: nothing (not handled, the key
// goes on), move the highlight, choose a treatment, or close.
struct VatPickerKey {
    bool handled = false;
    int highlighted = 0;
    std::optional<VATTreatment> chosen;
    bool close = false;
};
// `key` is the Qt key code, `text` the characters it types.
VatPickerKey vatPickerKey(int key, const QString& text, int highlighted);

// The categories the picker offers for `query`: those not archived, in the
// model's order, whose name holds the trimmed query (case and diacritics
// aside) or whose accountant code begins with it exactly.
std::vector<CategoryRecord> categoryMatches(std::span<const CategoryRecord> categories,
                                            const QString& query);
// The list's height for `count` matches: 27 points a row (one row when there
// are none), at most 300.
int categoryListHeight(int count);
// The row highlighted when the picker opens: the current category's place
// among the unarchived ones, else the first.
int categoryStartHighlight(std::span<const CategoryRecord> categories,
                           const std::optional<QString>& current);
// The highlight after Down (+1) or Up (-1) over `count` matches.
int categoryStep(int highlighted, int step, int count);

// The review flow's sheets and pickers as the model asks for them, for QML as
// `ReviewSheets { model }`: the document a reject sheet, Quick Look or a
// picker is open for, and the ways each of them closes. Every close clears
// the model's field first, then acts.
class ReviewSheets : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(QString rejectingID READ rejectingID NOTIFY changed)
    Q_PROPERTY(QString quickLookID READ quickLookID NOTIFY changed)
    // "vat", "category" or empty; for the document `pickingID`.
    Q_PROPERTY(QString picking READ picking NOTIFY changed)
    Q_PROPERTY(QString pickingID READ pickingID NOTIFY changed)

public:
    explicit ReviewSheets(QObject* parent = nullptr);

    QString rejectingID() const;
    QString quickLookID() const;
    QString picking() const;
    QString pickingID() const;

    // Asks why the document is rejected (opens the reject sheet).
    Q_INVOKABLE void askReject(const QString& documentID);
    // The reject sheet's three ways out.
    Q_INVOKABLE void reject(const QString& reason);
    Q_INVOKABLE void rejectAsNotADocument();
    Q_INVOKABLE void cancelReject();
    Q_INVOKABLE void closeQuickLook();
    // Closes a picker without changing the document.
    Q_INVOKABLE void closePicker();
    // Opens the picker `kind` ("vat" or "category") for a document.
    Q_INVOKABLE void openPicker(const QString& kind, const QString& documentID);
};

// The Quick Look sheet's content for QML: `QuickLook { model; documentID }`.
class QuickLook : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(QString documentID READ documentID WRITE setDocumentID NOTIFY documentIDChanged)
    Q_PROPERTY(bool found READ found NOTIFY changed)
    // The vendor without its legal-form words; empty when not found.
    Q_PROPERTY(QString vendor READ vendor NOTIFY changed)
    // [{field, page, x, y, width, height, flagged}] as the page view draws
    // them; flagged when a review reason names the field.
    Q_PROPERTY(QVariantList boxes READ boxes NOTIFY changed)

public:
    explicit QuickLook(QObject* parent = nullptr);

    QString documentID() const { return documentID_; }
    void setDocumentID(const QString& documentID);
    bool found() const { return found_; }
    QString vendor() const { return vendor_; }
    QVariantList boxes() const { return boxes_; }

    // The sheet's size for a screen's visible frame (zero size: no screen).
    Q_INVOKABLE QSizeF size(double visibleWidth, double visibleHeight) const;

Q_SIGNALS:
    void documentIDChanged();

protected:
    void modelUpdated() override;

private:
    QString documentID_;
    bool found_ = false;
    QString vendor_;
    QVariantList boxes_;
};

// The VAT picker of one document: `VatPicker { model; documentID }`.
class VatPicker : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(QString documentID READ documentID WRITE setDocumentID NOTIFY documentIDChanged)
    // [{title, key ("1" to "5"), current}]
    Q_PROPERTY(QVariantList choices READ choices NOTIFY changed)
    // The place of the document's treatment, or 0 without one.
    Q_PROPERTY(int startHighlight READ startHighlight NOTIFY changed)
    Q_PROPERTY(QString kicker READ kicker NOTIFY changed)

public:
    explicit VatPicker(QObject* parent = nullptr);

    QString documentID() const { return documentID_; }
    void setDocumentID(const QString& documentID);
    QVariantList choices() const;
    int startHighlight() const;
    QString kicker() const;

    // Handles a key; returns {handled, highlighted}. A choice or Escape
    // closes the picker through the model.
    Q_INVOKABLE QVariantMap key(int key, const QString& text, int modifiers, int highlighted);
    Q_INVOKABLE void choose(int index);

Q_SIGNALS:
    void documentIDChanged();

private:
    std::optional<VATTreatment> current() const;
    // Opened by an approval of this document that needs the treatment.
    bool approving() const;
    QString documentID_;
};

// The category picker of one document: `CategoryPicker { model; documentID;
// query }`; the current category is the document's when the picker opened.
class CategoryPicker : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(QString documentID READ documentID WRITE setDocumentID NOTIFY documentIDChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
    // [{id, name, code, current}]
    Q_PROPERTY(QVariantList matches READ matches NOTIFY changed)
    Q_PROPERTY(int listHeight READ listHeight NOTIFY changed)
    Q_PROPERTY(int startHighlight READ startHighlight NOTIFY changed)

public:
    explicit CategoryPicker(QObject* parent = nullptr);

    QString documentID() const { return documentID_; }
    void setDocumentID(const QString& documentID);
    QString query() const { return query_; }
    void setQuery(const QString& query);
    QVariantList matches() const;
    int listHeight() const;
    int startHighlight() const;

    // The picker opens: the document's category is read afresh.
    Q_INVOKABLE void begin();
    Q_INVOKABLE int step(int highlighted, int step) const;
    // Files the document under the match at `index`; out of range, nothing
    // happens and the picker stays open.
    Q_INVOKABLE void chooseAt(int index);
    Q_INVOKABLE void choose(const QString& categoryID);

Q_SIGNALS:
    void documentIDChanged();

protected:
    void modelUpdated() override;

private:
    std::vector<CategoryRecord> currentMatches() const;
    QString documentID_;
    QString query_;
    std::optional<QString> current_;
};

} // namespace rz
