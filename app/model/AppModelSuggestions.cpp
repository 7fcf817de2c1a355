#include "core/Localized.h"
#include "model/AppModel.h"
#include "model/ErrorText.h"

#include <QUuid>

namespace rz {

namespace {

QString suggestionsText(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

void AppModel::accept(const Corrections::Suggestion& suggestion) {
    if (!store()) {
        return;
    }
    if (suggestion.scope == Corrections::Suggestion::Scope::senderDomain) {
        // A domain has no vendor record to remember on: the reviewer shapes
        // the rule in the editor, and nothing exists until it is saved there.
        setRuleSuggestion(std::nullopt);
        setDraftRule(DraftRule{QUuid::createUuid().toString(QUuid::WithoutBraces),
                               suggestion.rule()});
        return;
    }
    if (!writable()) {
        return;
    }
    setRuleSuggestion(std::nullopt);
    try {
        Corrections::remember(*store(), suggestion, services().clock->now());
    } catch (const std::exception& error) {
        setErrorMessage(errorText(error));
        return;
    }
    reload();
    setToast(suggestionsText(L("%@ remembers %@.", {suggestion.label, suggestion.valueName},
                               "Toast after a vendor's default was remembered; a vendor name, "
                               "then a category or VAT treatment")));
}

void AppModel::notFor(const Corrections::Suggestion& suggestion) {
    if (store()) {
        try {
            Corrections::dismiss(*store(), suggestion);
        } catch (const std::exception&) {
            // A refusal that could not be recorded is asked again later;
            // nothing else is lost.
        }
    }
    setRuleSuggestion(std::nullopt);
}

void AppModel::stopSuggestingRules() {
    if (!store()) {
        return;
    }
    try {
        Corrections::stopSuggesting(*store(), services().clock->now(), today());
    } catch (const std::exception&) {
        // Suggestions keep coming; the settings show the stored switch.
    }
    try {
        setSettings(AppSettings::load(*store()));
    } catch (const std::exception&) {
        // Unreadable settings: the ones in memory stay.
    }
    setRuleSuggestion(std::nullopt);
    setToast(suggestionsText(L("No more suggestions. Settings › Rules can turn them back on.", {},
                               "Toast after the reviewer switched rule suggestions off")));
}

void AppModel::accept(const Edits::TrustOffer& offer) {
    if (!store() || !writable()) {
        return;
    }
    // A count read before this answer would offer the vendor again.
    trustRead_.drop();
    setTrustOffer(std::nullopt);
    try {
        Edits(*store()).trust(offer, services().clock->now());
    } catch (const std::exception& error) {
        setErrorMessage(errorText(error));
        return;
    }
    // Trusting a vendor means nothing while the business approves nothing
    // automatically, so the first trusted vendor switches that on.
    if (!settings().autoApprove) {
        AppSettings switchedOn = settings();
        switchedOn.autoApprove = true;
        saveSettings(switchedOn);
    }
    reload();
    if (settings().inTrainingWheels(today())) {
        setToast(suggestionsText(
            L("%@ will be approved automatically. For the first month you still see them first, "
              "tagged.",
              {offer.vendorName}, "Toast after trusting a vendor during the training month")));
    } else {
        setToast(suggestionsText(L("%@ will be approved automatically when every check passes.",
                                   {offer.vendorName}, "Toast after trusting a vendor")));
    }
}

void AppModel::decline(const Edits::TrustOffer& offer) {
    if (store()) {
        try {
            Edits(*store()).declineTrust(offer, services().clock->now());
        } catch (const std::exception&) {
            // The offer may come again after the next clean approval.
        }
    }
    trustRead_.drop();
    setTrustOffer(std::nullopt);
}

} // namespace rz
