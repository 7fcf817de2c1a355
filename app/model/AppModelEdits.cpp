#include "core/Localized.h"
#include "income/Income.h"
#include "ledger/Edits.h"
#include "model/AppModel.h"
#include "model/DocumentLookups.h"
#include "model/ErrorText.h"
#include "model/LedgerFacet.h"
#include "model/MainModals.h"
#include "model/ReviewFacet.h"
#include "records/Record.h"
#include "rules/Suggestions.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>

namespace rz {

namespace {

std::optional<std::string> editStdText(const std::optional<QString>& text) {
    return text ? std::optional(text->toStdString()) : std::nullopt;
}

// Keeps the document's issued invoice in step with an edit; the edit stands
// whatever this does.
void editFollowIncome(Store& store, const std::string& documentID, Instant now) {
    try {
        Income(store).sync(documentID, now);
    } catch (const std::exception&) {
    }
}

} // namespace

void AppModel::setVendor(const QString& documentID, const std::optional<QString>& vendorID,
                         const std::optional<QString>& newName) {
    if (!store_ || !writable()) {
        return;
    }
    VendorRecord vendor;
    try {
        vendor = Edits(*store_).setVendor(documentID.toStdString(), editStdText(vendorID),
                                          editStdText(newName), services_.clock->now());
    } catch (const std::exception& error) {
        fail(error, documentID);
        return;
    }
    reload();
    setToast(QString::fromStdString(
        L("Vendor set to %@. Rizozazez Zudur will recognise it next time.", {vendor.name},
          "Confirms a vendor chosen for a document; %@ is the vendor's name")));
}

void AppModel::setCurrency(const QString& documentID, const QString& code) {
    if (!store_) {
        return;
    }
    // A code outside the currency table changes nothing and says nothing.
    const auto currency = Currency::fromCode(code.toStdString());
    if (!currency || !writable()) {
        return;
    }
    const auto now = services_.clock->now();
    try {
        Edits(*store_).setCurrency(documentID.toStdString(), *currency, now);
    } catch (const std::exception& error) {
        fail(error, documentID);
        return;
    }
    editFollowIncome(*store_, documentID.toStdString(), now);
    reload();
}

void AppModel::setKind(const QString& documentID, DocumentRecord::Kind kind) {
    if (!store_ || !writable()) {
        return;
    }
    const auto now = services_.clock->now();
    try {
        Edits(*store_).setKind(documentID.toStdString(), kind, now);
    } catch (const std::exception& error) {
        fail(error, documentID);
        return;
    }
    editFollowIncome(*store_, documentID.toStdString(), now);
    reload();
}

namespace {

// After a changed category or VAT treatment: a new suggestion replaces the
// pending one, none leaves it, a failed request clears it.
void editAskForRule(AppModel& model, Store& store, const QString& documentID,
                    const std::string& attribute) {
    try {
        if (auto suggestion = Corrections::suggestion(store, documentID.toStdString(), attribute)) {
            model.reviewing().setRuleSuggestion(std::move(suggestion));
        }
    } catch (const std::exception&) {
        model.reviewing().setRuleSuggestion(std::nullopt);
    }
}

// A category or VAT treatment edit: `edit` tells whether the value changed;
// a change may lead to a rule suggestion for `attribute`.
void editWithRuleOffer(AppModel& model, Store& store, const QString& documentID,
                       const std::string& attribute, const std::function<bool()>& edit) {
    bool changed = false;
    try {
        changed = edit();
    } catch (const std::exception& error) {
        model.fail(error, documentID);
        return;
    }
    model.reload();
    if (changed) {
        editAskForRule(model, store, documentID, attribute);
    }
}

} // namespace

void AppModel::setCategory(const QString& documentID, const std::optional<QString>& categoryID) {
    if (!store_ || !writable()) {
        return;
    }
    editWithRuleOffer(*this, *store_, documentID, "category", [&] {
        return Edits(*store_).setCategory(documentID.toStdString(), editStdText(categoryID),
                                          services_.clock->now());
    });
}

void AppModel::setVATTreatment(const QString& documentID, VATTreatment treatment) {
    if (!store_ || !writable()) {
        return;
    }
    editWithRuleOffer(*this, *store_, documentID, "vat_treatment", [&] {
        return Edits(*store_).setVatTreatment(documentID.toStdString(), treatment,
                                              services_.clock->now());
    });
}

void AppModel::rememberForVendor(const Edits::MemoryOffer& offer) {
    if (!store_ || !writable()) {
        return;
    }
    try {
        Edits(*store_).remember(offer, services_.clock->now());
    } catch (const std::exception& error) {
        setErrorMessage(errorText(error));
        return;
    }
    reviewing().setMemoryOffer(std::nullopt);
    reload();
}

QString AppModel::categoryName(const DocumentRecord& document) const {
    return QString::fromStdString(rz::categoryName(document, categories_));
}

QString AppModel::vendorName(const DocumentRecord& document) const {
    return QString::fromStdString(rz::vendorName(document, vendors_));
}

bool AppModel::isIncome(const DocumentRecord& document) const {
    return rz::isIncome(document, categories_);
}

std::optional<DocumentRecord> AppModel::related(const DocumentRecord& document) {
    if (!store_ || !document.vendorId) {
        return std::nullopt;
    }
    try {
        return store_->writer().read([&](Connection& db) { return relatedDocument(document, db); });
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::vector<DocumentRecord> AppModel::sortedEntries(const QString& periodID) {
    const auto order = ledger().ledgerSort() == LedgerSort::date       ? EntryOrder::date
                       : ledger().ledgerSort() == LedgerSort::category ? EntryOrder::category
                                                                       : EntryOrder::number;
    return rz::sortedEntries(ledger().entries(periodID), order, categories_);
}

QStringList AppModel::currencyChoices() const {
    QStringList codes;
    for (const auto& code :
         rz::currencyChoices(entity_ ? std::optional(entity_->baseCurrency) : std::nullopt)) {
        codes.push_back(QString::fromStdString(code));
    }
    return codes;
}

std::optional<OriginalFile> AppModel::original(const DocumentRecord& document) {
    const auto path = document.viewPath();
    if (!path || !store_) {
        return std::nullopt;
    }
    const auto id = QString::fromStdString(document.id);
    const auto cached = std::find_if(originalCache.begin(), originalCache.end(),
                                     [&](const OriginalFile& file) { return file.id == id; });
    if (cached != originalCache.end()) {
        return *cached;
    }
    std::vector<std::uint8_t> bytes;
    try {
        bytes = store_->readFile(*path);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    auto extension = std::filesystem::path(*path).extension().string();
    if (!extension.empty()) {
        extension.erase(0, 1);
    }
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    OriginalFile file{id, QString::fromStdString(extension),
                      QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                 static_cast<qsizetype>(bytes.size()))};
    originalCache.insert(originalCache.begin(), file);
    if (originalCache.size() > 4) {
        originalCache.resize(4);
    }
    return file;
}

bool AppModel::sheetShown() const {
    if (reviewing().rejecting() || !quickLookID_.isEmpty() || reviewing().draftRule()) {
        return true;
    }
    const auto modals = mainModals();
    return std::any_of(modals.begin(), modals.end(),
                       [this](const MainModal& modal) { return modal.isSet(*this); });
}

bool AppModel::lettersActive() const {
    return !editing_ && !searchFocused_ && !picking_ && !sheetShown();
}

void AppModel::followLettersActive() {
    const auto tell = [this] {
        const bool shown = sheetShown();
        const bool active = lettersActive();
        if (shown != sheetShown_) {
            sheetShown_ = shown;
            Q_EMIT sheetShownChanged();
        }
        if (active != lettersActive_) {
            lettersActive_ = active;
            Q_EMIT lettersActiveChanged();
        }
    };
    for (const MainModal& modal : mainModals()) {
        modal.notify.connect(*this, this, tell);
    }
    for (const auto changed : {&AppModel::editingChanged, &AppModel::searchFocusedChanged,
                               &AppModel::pickingChanged, &AppModel::quickLookIDChanged}) {
        connect(this, changed, this, tell);
    }
    for (const auto changed : {&ReviewFacet::rejectingChanged, &ReviewFacet::draftRuleChanged}) {
        connect(&reviewing(), changed, this, tell);
    }
}

} // namespace rz
