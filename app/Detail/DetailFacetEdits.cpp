/*
 * Writes the reviewer's edits of a document's vendor, currency, kind, category and VAT treatment,
 * and a vendor's remembered defaults. An edit checks for a store and then the edit gate, writes
 * through Edits, and ends either in a report of the failure or in a reload of the model. Currency
 * and kind edits also sync the issued invoice before that reload. Category and VAT treatment edits
 * share one path, which may afterwards offer the reviewer a rule suggestion.
 */
#include "Detail/DetailFacet.h"
#include "Review/ReviewFacet.h"
#include "core/Localized.h"
#include "income/Income.h"
#include "ledger/Edits.h"
#include "model/AppModel.h"
#include "model/ErrorText.h"
#include "rules/Suggestions.h"

#include <functional>

namespace rz {

namespace {

// Keeps absent apart from empty: no value stays no value, while an empty string is passed on as an
// empty string.
std::optional<std::string> editStdText(const std::optional<QString>& text) {
    return text ? std::optional(text->toStdString()) : std::nullopt;
}

// Keeps the document's issued invoice in step with an edit; the edit stands
// whatever this does.
void editFollowIncome(Store& store, const std::string& documentID, Instant now) {
    // The edit is already written when this runs, so a failed sync is swallowed here instead of
    // reaching the caller as a failed edit.
    try {
        Income(store).sync(documentID, now);
    } catch (const std::exception&) {
    }
}

} // namespace

void DetailFacet::setVendor(const QString& documentID, const std::optional<QString>& vendorID,
                            const std::optional<QString>& newName) {
    if (!model().store() || !model().writable()) {
        return;
    }
    // Declared outside the try block because the toast needs the vendor's name after the write and
    // the reload.
    VendorRecord vendor;
    try {
        vendor = Edits(*model().store())
                     .setVendor(documentID.toStdString(), editStdText(vendorID),
                                editStdText(newName), model().services().clock->now());
    } catch (const std::exception& error) {
        model().fail(error, documentID);
        return;
    }
    model().reload();
    // The wording is handed over as a function that holds its own copy of the vendor, so it can
    // still be run after this method has returned.
    model().setWordedToast(Worded::of([=] {
        return L("Vendor set to %@. Rizozazez Zudur will recognise it next time.", {vendor.name},
                 "Confirms a vendor chosen for a document; %@ is the vendor's name");
    }));
}

void DetailFacet::setCurrency(const QString& documentID, const QString& code) {
    if (!model().store()) {
        return;
    }
    // A code outside the currency table changes nothing and says nothing.
    const auto currency = Currency::fromCode(code.toStdString());
    // The code is tested before the gate, so an unknown code never gets as far as asking whether
    // the model is writable.
    if (!currency || !model().writable()) {
        return;
    }
    // One reading of the clock serves both the edit and the invoice sync, so the two carry the
    // same moment.
    const auto now = model().services().clock->now();
    try {
        Edits(*model().store()).setCurrency(documentID.toStdString(), *currency, now);
    } catch (const std::exception& error) {
        model().fail(error, documentID);
        return;
    }
    // Synced before the reload, so that the reload already finds the invoice in step with the new
    // currency.
    editFollowIncome(*model().store(), documentID.toStdString(), now);
    model().reload();
}

void DetailFacet::setKind(const QString& documentID, DocumentRecord::Kind kind) {
    if (!model().store() || !model().writable()) {
        return;
    }
    const auto now = model().services().clock->now();
    try {
        Edits(*model().store()).setKind(documentID.toStdString(), kind, now);
    } catch (const std::exception& error) {
        model().fail(error, documentID);
        return;
    }
    editFollowIncome(*model().store(), documentID.toStdString(), now);
    model().reload();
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
    // Stays false unless the edit reports a change. An edit that returns false still reloads the
    // model, but asks for no suggestion.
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

void DetailFacet::setCategory(const QString& documentID, const std::optional<QString>& categoryID) {
    if (!model().store() || !model().writable()) {
        return;
    }
    // The lambda refers to the arguments by reference; that holds because editWithRuleOffer runs
    // it before returning and does not keep it.
    editWithRuleOffer(model(), *model().store(), documentID, "category", [&] {
        return Edits(*model().store())
            .setCategory(documentID.toStdString(), editStdText(categoryID),
                         model().services().clock->now());
    });
}

void DetailFacet::setVATTreatment(const QString& documentID, VATTreatment treatment) {
    if (!model().store() || !model().writable()) {
        return;
    }
    editWithRuleOffer(model(), *model().store(), documentID, "vat_treatment", [&] {
        return Edits(*model().store())
            .setVatTreatment(documentID.toStdString(), treatment, model().services().clock->now());
    });
}

void DetailFacet::rememberForVendor(const Edits::MemoryOffer& offer) {
    if (!model().store() || !model().writable()) {
        return;
    }
    try {
        Edits(*model().store()).remember(offer, model().services().clock->now());
    } catch (const std::exception& error) {
        // This method is given no document ID, so the failure is worded from the exception itself
        // instead of going through fail. The exception has to be fetched inside this handler,
        // while it is still the current one.
        model().setWordedErrorMessage(errorWorded(std::current_exception()));
        return;
    }
    // The offer is withdrawn only once the defaults are stored; after a failure it stays pending
    // and can be accepted again.
    model().reviewing().setMemoryOffer(std::nullopt);
    model().reload();
}

} // namespace rz
