#pragma once

#include "Income/StatusPill.h"
#include "model/IncomeItems.h"

#include <QString>
#include <vector>

// What the issued-invoice list writes: its count line and each row's texts.
namespace rz::InvoiceListTexts {

// All invoices whatever the filter, with the open (sent or overdue) ones
// when there are any: "5 · 2 open"; else the bare count.
QString countLine(const std::vector<InvoiceItem>& invoices);

struct Row {
    QString id;
    QString client;
    // The number, then " · " and "voided", "paid 3 Nov" or "due 3 Nov".
    QString subtitle;
    QString amount;
    // A void invoice's amount is struck through in the secondary colour.
    bool isVoid = false;
    QString issued;
    // The document's ledger number, "in review", or empty.
    QString ledger;
    InvoiceStatusPill::Pill pill;
};

Row row(const InvoiceItem& item, LocalDate today);
QString subtitle(const InvoiceItem& item);
QString ledgerLine(const InvoiceItem& item);

} // namespace rz::InvoiceListTexts
