#include "Email/EmailFacet.h"

#include "Ledger/LedgerFacet.h"
#include "bundle/DiagnosticsArchive.h"
#include "bundle/ShippedEmail.h"
#include "core/EngineLog.h"
#include "core/InterfaceAmounts.h"
#include "core/LocaleFunction.h"
#include "core/Localized.h"
#include "core/Log.h"
#include "ledger/PeriodCalendar.h"
#include "model/AppModel.h"
#include "model/Format.h"
#include "model/SpeakingLanguage.h"
#include "records/DerivedFileRecord.h"
#include "records/Record.h"
#include "records/SignatureEventRecord.h"
#include "store/Hashing.h"

#include <QUuid>
#include <algorithm>
#include <span>

namespace rz {
namespace {

std::optional<Money> emailAmountOf(const std::optional<std::int64_t>& minor,
                                   const std::optional<Currency>& currency) {
    if (!minor || !currency) {
        return std::nullopt;
    }
    return Money{*minor, *currency};
}

// A bundle's total for its e-mail: income and expenses are never added
// together, so a period with both names each; one side alone is its total.
std::string bundleTotalText(const PeriodTotals& totals) {
    const bool expenses = totals.expenses.documentsWithAmounts > 0;
    const bool income = totals.income.documentsWithAmounts > 0;
    if (expenses && income) {
        return L("%@ in expenses and %@ in income",
                 {Interface::amount(totals.expenses.total), Interface::amount(totals.income.total)},
                 "A bundle's total in its e-mail, when the period has both sides");
    }
    return Interface::amount(income ? totals.income.total : totals.expenses.total);
}

} // namespace

EmailFacet::EmailFacet(AppModel& model) : ModelFacet(model) {
    connect(this, &EmailFacet::emailDraftChanged, this, &EmailFacet::draftChanged);
}

void EmailFacet::draftChanged() {
    const auto& now = emailDraft();
    if (shownDraft_ && (!now || now->id != shownDraft_->id)) {
        if (!keepCopies_) {
            discardCopies(shownDraft_->attachments);
        }
        keepCopies_ = false;
    }
    shownDraft_ = now;
}

void EmailFacet::discardCopies(const std::vector<EmailDraft::Attachment>& attachments) {
    if (!model().store() || attachments.empty()) {
        return;
    }
    // Only copies in a day folder of the outbox go: a bundle's parts and the
    // support log stay where they are.
    Outbox::Prepared copies;
    for (const auto& attachment : attachments) {
        copies.files.push_back(attachment.url);
    }
    Outbox(*model().store()).discard(copies);
}

EmailFacet& EmailFacet::of(const AppModel& model) {
    return model.emails();
}

// Making drafts

EmailDraft EmailFacet::newDraft(EmailTemplateRecord::Key key, EmailDraft::Purpose purpose,
                                const std::string& to) {
    const std::string entityID = model().entity() ? model().entity()->id : std::string();
    std::vector<ContactRecord> contacts;
    if (model().store()) {
        try {
            contacts = model().store()->writer().read([&](Connection& db) {
                return Record::fetchAllFromSql<ContactRecord>(
                    db,
                    "SELECT * FROM contact WHERE email IS NOT NULL AND email <> '' "
                    "AND (entity_id = ? OR entity_id IS NULL) ORDER BY name",
                    {entityID});
            });
        } catch (const std::exception&) {
            // Offered recipients are a convenience: the draft goes on without.
            Log::note("Contacts for an e-mail could not be read");
            contacts.clear();
        }
    }
    EmailDraft draft;
    draft.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    draft.key = key;
    draft.purpose = std::move(purpose);
    draft.to = to;
    draft.contact = contactFor(to, contacts);
    draft.contacts = std::move(contacts);
    return draft;
}

std::vector<EmailDraft::Attachment>
EmailFacet::attachments(const std::vector<std::filesystem::path>& files) {
    std::vector<EmailDraft::Attachment> described;
    for (const auto& file : files) {
        EmailDraft::Attachment attachment{file, 0, {}};
        std::error_code error;
        const auto size = std::filesystem::file_size(file, error);
        if (!error) {
            attachment.bytes = static_cast<std::int64_t>(size);
        }
        try {
            attachment.sha256 = Hashing::sha256Hex(file);
        } catch (const std::exception&) {
            attachment.sha256.clear();
        }
        described.push_back(std::move(attachment));
    }
    return described;
}

void EmailFacet::render(EmailDraft& draft, bool pickTemplate) {
    const auto present = [&](const std::optional<std::string>& id) {
        return id && std::any_of(emailTemplates_.begin(), emailTemplates_.end(),
                                 [&](const EmailTemplateRecord& t) { return t.id == *id; });
    };
    if (pickTemplate || !present(draft.templateID)) {
        std::optional<std::string> chosenID;
        std::string language = emailLanguageOf(Interface::locale());
        if (draft.contact) {
            chosenID = draft.contact->emailTemplateId;
            if (draft.contact->language && !draft.contact->language->empty()) {
                language = *draft.contact->language;
            }
        }
        const auto picked = EmailTemplates::pick(draft.key, emailTemplates_, chosenID, language);
        draft.templateID = picked ? std::optional<std::string>(picked->id) : std::nullopt;
    }
    if (!draft.templateID) {
        return;
    }
    const auto found =
        std::find_if(emailTemplates_.begin(), emailTemplates_.end(),
                     [&](const EmailTemplateRecord& t) { return t.id == *draft.templateID; });
    if (found == emailTemplates_.end()) {
        return;
    }
    // The values, and the lists a subject makes of them, in the template's
    // language.
    SpeakingLanguage speaking(found->language);
    const EmailTemplates::Values values =
        EmailTemplates::isolatedFor(found->language, emailValues(draft));
    draft.subject = EmailTemplates::render(found->subject, values, true);
    std::string body = found->body;
    if (const auto* bundle = std::get_if<EmailDraft::BundlePurpose>(&draft.purpose)) {
        // The shipped wording promises a signature only to a signed cover sheet.
        body = ShippedEmail::bundleBody(body, coverSheetSigned(bundle->result));
    }
    draft.body = EmailTemplates::render(body, values, false);
    draft.edited = false;
}

std::vector<EmailDraft::CopyChoice> EmailFacet::copyChoices(const std::string& documentID) {
    std::vector<EmailDraft::CopyChoice> choices{
        {Outbox::Copy::original(), L("Original file", {}, "The document's own file, attached")}};
    if (!model().store()) {
        return choices;
    }
    try {
        const auto [signatures, derived] = model().store()->writer().read([&](Connection& db) {
            return std::pair{
                Record::fetchAll<SignatureEventRecord>(
                    db, {.where = "document_id = ?", .arguments = {documentID},
                         .orderBy = "signed_at DESC"}),
                Record::fetchAll<DerivedFileRecord>(
                    db, {.where = "document_id = ? AND op = 'redact'", .arguments = {documentID},
                         .orderBy = "created_at DESC"})};
        });
        for (const auto& signature : signatures) {
            choices.push_back(
                {Outbox::Copy::signedBy(signature.id),
                 L("Signed copy of %@", {Format::shortDate(LocalCalendar::utc().day(signature.signedAt))},
                   "A signed copy to attach; the placeholder is the day it was signed")});
        }
        for (const auto& file : derived) {
            choices.push_back(
                {Outbox::Copy::derivedFrom(file.id),
                 L("Redacted copy of %@", {Format::shortDate(model().localDay(file.createdAt))},
                   "A redacted copy to attach; the placeholder is the day it was made")});
        }
    } catch (const std::exception&) {
        Log::note("Copies of a document to e-mail could not be read");
    }
    return choices;
}

void EmailFacet::email(const std::vector<Outbox::Item>& items) {
    if (!model().store() || items.empty()) {
        return;
    }
    Outbox::Prepared prepared;
    try {
        prepared = Outbox(*model().store()).prepare(items, model().services().clock->now());
    } catch (const std::exception& error) {
        model().fail(error);
        return;
    }
    std::vector<EmailDraft::Document> documents;
    for (const auto& item : items) {
        documents.push_back({item.documentID, item.copy, copyChoices(item.documentID)});
    }
    std::string to;
    for (const auto& recipient : prepared.recipients) {
        to += (to.empty() ? "" : ", ") + recipient;
    }
    EmailDraft draft =
        newDraft(EmailTemplateRecord::Key::document, EmailDraft::DocumentsPurpose{}, to);
    draft.documents = std::move(documents);
    draft.attachments = attachments(prepared.files);
    render(draft, true);
    setEmailDraft(std::move(draft));
}

void EmailFacet::emailDocument(const QString& documentID, const QString& signedCopyID) {
    if (documentID.isEmpty()) {
        return;
    }
    email({{documentID.toStdString(), signedCopyID.isEmpty()
                                          ? Outbox::Copy::original()
                                          : Outbox::Copy::signedBy(signedCopyID.toStdString())}});
}

void EmailFacet::openInMail(const BundleResult& bundle) {
    const std::int64_t fiscalStart = model().entity() ? model().entity()->fiscalYearStartMonth : 1;
    std::optional<PeriodRecord> period;
    // A period's bundle names its period; its label is the file label
    // ("2026-10"), which no display label equals. A supplement holds only
    // the late documents, so it is not given the whole period.
    if (bundle.record.periodId && !bundle.record.supplementNo) {
        for (const auto& each : model().periods()) {
            if (each.id == *bundle.record.periodId) {
                period = each;
                break;
            }
        }
    }
    for (const auto& each : model().periods()) {
        if (period) {
            break;
        }
        if (PeriodCalendar::label(each, fiscalStart) == bundle.label) {
            period = each;
        }
    }
    const std::string to = model().accountant() && model().accountant()->email
                               ? *model().accountant()->email
                               : std::string();
    EmailDraft draft = newDraft(EmailTemplateRecord::Key::bundle,
                                EmailDraft::BundlePurpose{bundle, period}, to);
    draft.attachments = attachments(bundle.files);
    render(draft, true);
    setEmailDraft(std::move(draft));
}

void EmailFacet::remind(const InvoiceItem& item) {
    // A reminder tells the due day and the days since; an invoice that is
    // not past a due date has neither, and no reminder is written for it.
    if (!item.isOverdue(model().today())) {
        Log::note("No reminder for an invoice that is not overdue");
        return;
    }
    EmailDraft draft = newDraft(EmailTemplateRecord::Key::reminder, EmailDraft::ReminderPurpose{item},
                                item.clientEmail.value_or(std::string()));
    if (model().store() && item.document && item.document->originalPath) {
        try {
            const auto prepared = Outbox(*model().store())
                                      .prepare({{item.document->id, Outbox::Copy::original()}},
                                               model().services().clock->now());
            draft.documents = {{item.document->id, Outbox::Copy::original(), {}}};
            draft.attachments = attachments(prepared.files);
        } catch (const std::exception&) {
            // The reminder still goes, without the invoice attached.
            Log::note("The invoice of a reminder could not be attached");
        }
    }
    render(draft, true);
    setEmailDraft(std::move(draft));
}

void EmailFacet::emailSupport(const std::filesystem::path& attaching) {
    EmailDraft draft =
        newDraft(EmailTemplateRecord::Key::support, EmailDraft::SupportPurpose{}, supportAddress());
    draft.attachments = attachments({attaching});
    render(draft, true);
    setEmailDraft(std::move(draft));
}

void EmailFacet::setContactTemplate(const QString& contactID,
                                    const std::optional<QString>& templateID) {
    if (!model().store()) {
        return;
    }
    try {
        EmailTemplates(*model().store())
            .setContactTemplate(contactID.toStdString(),
                                templateID ? std::optional<std::string>(templateID->toStdString())
                                           : std::nullopt);
    } catch (const std::exception& error) {
        model().fail(error);
        return;
    }
    model().reload();
}

// Template values

std::map<std::string, std::string>
EmailFacet::documentValues(const std::string& vendor, const std::optional<std::string>& number,
                           const std::optional<LocalDate>& date, const std::optional<Money>& amount,
                           const std::optional<LocalDate>& due,
                           const std::optional<std::string>& ledgerNo,
                           const std::optional<std::string>& origin) const {
    std::map<std::string, std::string> values{
        {"vendor", vendor},
        {"doc_number", number.value_or(std::string())},
        {"doc_date", date ? Format::longDate(*date) : std::string()},
        {"amount", amount ? Interface::amount(*amount) : std::string()},
        {"due_date", due ? Format::longDate(*due) : std::string()},
        {"ledger_no", ledgerNo.value_or(std::string())},
        {"origin", origin.value_or(std::string())}};
    if (due) {
        const auto days = model().today().dayNumber() - due->dayNumber();
        values["days_overdue"] = std::to_string(days < 1 ? 0 : days);
    }
    return values;
}

EmailTemplates::Values EmailFacet::emailValues(const EmailDraft& draft) {
    EmailTemplates::Values values;
    auto& shared = values.shared;
    shared["entity.name"] = model().entity() ? model().entity()->name : std::string();
    shared["entity.legal_name"] = model().entity()
                                      ? model().entity()->legalName.value_or(model().entity()->name)
                                      : std::string();
    shared["contact.name"] = draft.contact ? draft.contact->name : std::string();
    shared["contact.first_name"] = draft.contact ? firstWordOf(draft.contact->name) : std::string();
    std::string names;
    std::string sums;
    for (const auto& attachment : draft.attachments) {
        const std::string name = attachment.url.filename().string();
        names += (names.empty() ? "" : "\n") + name;
        sums += (sums.empty() ? "" : "\n") + attachment.sha256 + "  " + name;
    }
    shared["file_names"] = names;
    shared["sha256_list"] = sums;

    std::vector<DocumentRecord> records;
    if (model().store() && !draft.documents.empty()) {
        try {
            records = model().store()->writer().read([&](Connection& db) {
                std::vector<DocumentRecord> found;
                for (const auto& document : draft.documents) {
                    if (auto record = Record::fetchOne<DocumentRecord>(db, {document.id})) {
                        found.push_back(std::move(*record));
                    }
                }
                return found;
            });
        } catch (const std::exception&) {
            Log::note("Documents of an e-mail could not be read");
            records.clear();
        }
    }
    std::vector<std::string> descriptions;
    for (const auto& record : records) {
        std::string vendor = L("Unknown vendor");
        if (record.vendorId && model().vendors().contains(*record.vendorId)) {
            vendor = model().vendors().at(*record.vendorId).name;
        } else if (record.counterpartyName) {
            vendor = *record.counterpartyName;
        }
        std::optional<std::string> origin;
        if (model().store()) {
            try {
                if (const auto sender = Outbox(*model().store()).sender(record.id)) {
                    origin = L("received from %@ on %@",
                               {sender->address, Format::shortDate(model().localDay(sender->at))},
                               "Where a document came from: the sender's address and the day");
                }
            } catch (const std::exception&) {
                origin.reset();
            }
        }
        values.documents.push_back(documentValues(vendor, record.docNumber, record.docDate,
                                                  emailAmountOf(record.totalMinor, record.currency),
                                                  record.dueDate, record.ledgerNo, origin));
        std::string description = Format::kind(record.kind) + " " +
                                  Format::shortVendor(model().vendorName(record).toStdString());
        if (const auto& number = record.ledgerNo ? record.ledgerNo : record.docNumber) {
            description += " " + *number;
        }
        descriptions.push_back(std::move(description));
    }
    if (descriptions.size() == 1) {
        shared["documents"] = descriptions.front();
    } else {
        std::string joined =
            listed(std::span(descriptions).first(std::min<std::size_t>(descriptions.size(), 3)));
        if (descriptions.size() >= 4) {
            joined += "…";
        }
        shared["documents"] =
            L("%lld documents: %@", {static_cast<long long>(descriptions.size()), joined},
              "The documents of an e-mail: their count, then the first three described");
    }
    shared["doc_count"] = std::to_string(records.size());

    if (const auto* bundle = std::get_if<EmailDraft::BundlePurpose>(&draft.purpose)) {
        shared["period"] =
            bundle->period ? model().label(*bundle->period).toStdString() : bundle->result.label;
        if (bundle->period) {
            shared["period.start"] = Format::longDate(bundle->period->startDate);
            shared["period.end"] = Format::longDate(bundle->period->endDate);
            if (model().entity()) {
                if (const auto totals =
                        model().ledger().totals(QString::fromStdString(bundle->period->id))) {
                    shared["total_base"] = bundleTotalText(*totals);
                }
            }
        }
        shared["doc_count"] = std::to_string(bundle->result.documents);
        shared["void_count"] = std::to_string(bundle->result.voids);
        shared["bundle.size"] = Format::size(bundle->result.bytes);
        shared["bundle.parts"] = std::to_string(bundle->result.files.size());
    } else if (const auto* reminder = std::get_if<EmailDraft::ReminderPurpose>(&draft.purpose)) {
        const auto& invoice = reminder->item.invoice;
        values.documents = {documentValues(
            model().entity() ? model().entity()->name : std::string(), invoice.number,
            invoice.issueDate, emailAmountOf(invoice.totalMinor, invoice.currency), invoice.dueDate,
            reminder->item.document ? reminder->item.document->ledgerNo : std::nullopt,
            std::nullopt)};
        shared["documents"] =
            L("Invoice %@", {invoice.number}, "The document of a reminder: its invoice number");
        shared["doc_count"] = "1";
    }
    return values;
}

EmailTemplates::Values EmailFacet::sampleEmailValues() const {
    const Currency currency = model().entity() ? model().entity()->baseCurrency : Currency::mad();
    const LocalDate october = *LocalDate::make(2026, 10, 1);
    EmailTemplates::Values values;
    auto& shared = values.shared;
    shared["entity.name"] = model().entity() ? model().entity()->name : std::string("Stone Bay");
    shared["entity.legal_name"] = model().entity()
                                      ? model().entity()->legalName.value_or(model().entity()->name)
                                      : std::string("Stone Bay SARL");
    shared["contact.name"] = "Salma Idrissi";
    shared["contact.first_name"] = "Salma";
    shared["period"] = Format::monthYear(october);
    shared["period.start"] = Format::longDate(october);
    shared["period.end"] = Format::longDate(october.lastOfMonth());
    shared["doc_count"] = "23";
    shared["void_count"] = "1";
    shared["total_base"] = Interface::amount(Money{1'420'540, currency});
    shared["bundle.size"] = Format::megabytes(12'400'000);
    shared["bundle.parts"] = "1";
    shared["documents"] =
        L("Invoice %@", {std::string("2026-041")}, "The document of a reminder: its invoice number");
    const std::string first = "2026-10-001_nimbus_2026-10-03.pdf";
    const std::string second = "2026-10-002_kestrel_2026-10-05.pdf";
    shared["file_names"] = first + "\n" + second;
    shared["sha256_list"] = "9f86d081884c7d65…  " + first + "\n60303ae22b998861…  " + second;
    values.documents = {documentValues(
        "Nimbus Hosting Ltd", std::string("2026-041"), LocalDate::make(2026, 9, 21),
        Money{850'000, currency}, LocalDate::make(2026, 10, 21), std::string("2026-10-017"),
        L("received from %@ on %@",
          {std::string("billing@nimbus-hosting.example"),
           Format::shortDate(LocalDate::make(2026, 9, 21))},
          "Where a document came from: the sender's address and the day"))};
    return values;
}

} // namespace rz
