#pragma once

#include "Income/IncomeFacet.h"
#include "theme/ModelPresenter.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

namespace rz {

class AppModel;

// Whether the screens' single-letter keys may act, as the model says; the
// lists ask it before stepping with j and k.
class IncomeListPresenter : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(bool lettersActive READ lettersActive NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(QStringList ids READ ids NOTIFY rowsChanged)
    Q_PROPERTY(QString selectedID READ selectedID NOTIFY changed)

public:
    bool lettersActive() const;
    QVariantList rows() const { return rows_; }
    QStringList ids() const { return ids_; }
    virtual QString selectedID() const = 0;

    // Selects a row by its id (a click, or its accessible press).
    Q_INVOKABLE virtual void select(const QString& id) = 0;
    // One row down (+1, "j") or up (-1, "k"), stopping at the ends.
    Q_INVOKABLE void step(int delta);
    Q_INVOKABLE void addDocument();

Q_SIGNALS:
    void rowsChanged();

protected:
    IncomeListPresenter(std::initializer_list<ModelSignal> follows, QObject* parent);
    // Keeps the rows, telling `rowsChanged` only when they differ, so that
    // a list keeps its place over a selection change or an equal reload.
    void keepRows(QVariantList rows, QStringList ids);

private:
    QVariantList rows_;
    QStringList ids_;
};

// The issued-invoice list: its count line, filter, rows and empty state.
class InvoiceListPresenter : public IncomeListPresenter {
    Q_OBJECT
    // The business has issued invoices, whatever the filter keeps.
    Q_PROPERTY(bool hasInvoices READ hasInvoices NOTIFY changed)
    Q_PROPERTY(QString countLine READ countLine NOTIFY changed)
    // "all", "open", "overdue" or "paid".
    Q_PROPERTY(QString filter READ filter NOTIFY changed)

public:
    explicit InvoiceListPresenter(QObject* parent = nullptr);

    bool hasInvoices() const;
    QString countLine() const { return countLine_; }
    QString filter() const;
    QString selectedID() const override;

    void select(const QString& id) override;
    Q_INVOKABLE void chooseFilter(const QString& filter);
    // Asks for the sheet that records an invoice issued elsewhere.
    Q_INVOKABLE void record();

private:
    void modelUpdated() override;
    QString countLine_;
};

// The payout list: its count, the link to statements waiting in review, rows.
class PayoutListPresenter : public IncomeListPresenter {
    Q_OBJECT
    Q_PROPERTY(bool hasPayouts READ hasPayouts NOTIFY changed)
    Q_PROPERTY(QString count READ count NOTIFY changed)
    // "3 waiting in Needs review", or empty when none waits.
    Q_PROPERTY(QString reviewLink READ reviewLink NOTIFY changed)

public:
    explicit PayoutListPresenter(QObject* parent = nullptr);

    bool hasPayouts() const;
    QString count() const;
    QString reviewLink() const;
    QString selectedID() const override;

    void select(const QString& id) override;
    Q_INVOKABLE void openReview();

private:
    void modelUpdated() override;
};

// One invoice's status label, looked up by id among the model's invoices.
class InvoiceStatusPillPresenter : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(QString invoiceID READ invoiceID WRITE setInvoiceID NOTIFY changed)
    // {text, tone, struck}; empty for an id the model does not list.
    Q_PROPERTY(QVariantMap pill READ pill NOTIFY changed)

public:
    explicit InvoiceStatusPillPresenter(QObject* parent = nullptr);

    QString invoiceID() const { return invoiceID_; }
    void setInvoiceID(const QString& id);
    QVariantMap pill() const;

private:
    QString invoiceID_;
};

// What the income screen's frame shows: the payouts or the invoices, and
// in the detail pane the selected one, a prompt to pick one, or nothing.
class IncomeScreenFrame : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(bool payouts READ payouts NOTIFY changed)
    // The selected invoice's or payout's id when the lists hold it, else empty.
    Q_PROPERTY(QString detailID READ detailID NOTIFY changed)
    // "Pick an invoice" or "Pick a payout" while nothing is selected; empty
    // when the list is empty or something is.
    Q_PROPERTY(QString placeholder READ placeholder NOTIFY changed)

public:
    explicit IncomeScreenFrame(QObject* parent = nullptr);

    bool payouts() const;
    QString detailID() const;
    QString placeholder() const;
};

// The issued-invoice detail: preview, header, values, notes and payments of
// the invoice `invoiceID`, read again once after whatever changed.
class InvoiceDetailPresenter : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(QString invoiceID READ invoiceID WRITE setInvoiceID NOTIFY invoiceIDChanged)
    Q_PROPERTY(bool found READ found NOTIFY changed)
    // "draft", "sent", "paid", "overdue" or "void".
    Q_PROPERTY(QString status READ status NOTIFY changed)
    // The invoice's document with a stored file; empty when none.
    Q_PROPERTY(QString previewDocumentID READ previewDocumentID NOTIFY changed)
    Q_PROPERTY(QString caption READ caption NOTIFY changed)
    Q_PROPERTY(QString captionSize READ captionSize NOTIFY changed)
    // "page 1 / 3", or empty without a page count.
    Q_PROPERTY(QString pageLine READ pageLine NOTIFY changed)
    Q_PROPERTY(QString kicker READ kicker NOTIFY changed)
    Q_PROPERTY(QString headline READ headline NOTIFY changed)
    // [{key, label, value, mono, medium}]
    Q_PROPERTY(QVariantList values READ values NOTIFY changed)
    // The client's writing language code, or undefined for the app's own.
    Q_PROPERTY(QVariant clientLanguage READ clientLanguage NOTIFY changed)
    // The client contact, empty without one, and the reminder template it
    // gets (empty for the usual one): the "Reminder" row's picker.
    Q_PROPERTY(QString clientContactID READ clientContactID NOTIFY changed)
    Q_PROPERTY(QString clientTemplateID READ clientTemplateID NOTIFY changed)
    Q_PROPERTY(QString reviewDocumentID READ reviewDocumentID NOTIFY changed)
    // "", "draft" or "overdue"; and its sentence.
    Q_PROPERTY(QString noteKind READ noteKind NOTIFY changed)
    Q_PROPERTY(QString noteText READ noteText NOTIFY changed)
    // [{payoutID, link, amount}]
    Q_PROPERTY(QVariantList payments READ payments NOTIFY changed)
    Q_PROPERTY(QString noPayments READ noPayments NOTIFY changed)

public:
    explicit InvoiceDetailPresenter(QObject* parent = nullptr);

    QString invoiceID() const { return invoiceID_; }
    void setInvoiceID(const QString& id);
    bool found() const { return found_; }
    QString status() const { return status_; }
    QString previewDocumentID() const { return previewDocumentID_; }
    QString caption() const { return caption_; }
    QString captionSize() const { return captionSize_; }
    QString pageLine() const { return pageLine_; }
    QString kicker() const { return kicker_; }
    QString headline() const { return headline_; }
    QVariantList values() const { return values_; }
    QVariant clientLanguage() const { return clientLanguage_; }
    QString clientContactID() const { return clientContactID_; }
    QString clientTemplateID() const { return clientTemplateID_; }
    QString reviewDocumentID() const { return reviewDocumentID_; }
    QString noteKind() const { return noteKind_; }
    QString noteText() const { return noteText_; }
    QVariantList payments() const { return payments_; }
    QString noPayments() const { return noPayments_; }

    // Reads the detail at once (a reload's burst is otherwise read once, on
    // the event loop).
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void review();
    Q_INVOKABLE void openPayout(const QString& payoutID);
    Q_INVOKABLE void unmatch(const QString& payoutID);
    // The overdue note's "Mark paid…": the mark-paid sheet for this invoice.
    Q_INVOKABLE void markPaid();
    // The overdue note's "Remind by email": a reminder draft in the e-mail
    // sheet.
    Q_INVOKABLE void remind();
    // A language code, or undefined / "" for the application's own.
    Q_INVOKABLE void setClientLanguage(const QVariant& language);

Q_SIGNALS:
    void invoiceIDChanged();

private:
    void modelUpdated() override;

    QString invoiceID_;
    bool found_ = false;
    QString status_;
    QString previewDocumentID_;
    QString caption_;
    QString captionSize_;
    QString pageLine_;
    QString kicker_;
    QString headline_;
    QVariantList values_;
    QVariant clientLanguage_;
    QString clientContactID_;
    QString clientTemplateID_;
    QString reviewDocumentID_;
    QString noteKind_;
    QString noteText_;
    QVariantList payments_;
    QString noPayments_;
};

} // namespace rz
