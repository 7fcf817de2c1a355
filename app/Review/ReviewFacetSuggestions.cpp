#include "Review/ReviewFacet.h"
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

void ReviewFacet::accept(const Corrections::Suggestion& suggestion) {
    if (!model().store()) {
        return;
    }
    if (suggestion.scope == Corrections::Suggestion::Scope::senderDomain) {
        // A domain has no vendor record to remember on: the reviewer shapes
        // the rule in the editor, and nothing exists until it is saved there.
        setRuleSuggestion(std::nullopt);
        setDraftRule(
            DraftRule{QUuid::createUuid().toString(QUuid::WithoutBraces), suggestion.rule()});
        return;
    }
    if (!model().writable()) {
        return;
    }
    setRuleSuggestion(std::nullopt);
    try {
        Corrections::remember(*model().store(), suggestion, model().services().clock->now());
    } catch (const std::exception& error) {
        model().setWordedErrorMessage(errorWorded(std::current_exception()));
        return;
    }
    model().reload();
    model().setWordedToast(Worded::of([=] {
        return L("%@ remembers %@.", {suggestion.label, suggestion.valueName},
                 "Toast after a vendor's default was remembered; a vendor name, "
                 "then a category or VAT treatment");
    }));
}

void ReviewFacet::notFor(const Corrections::Suggestion& suggestion) {
    if (model().store()) {
        try {
            Corrections::dismiss(*model().store(), suggestion);
        } catch (const std::exception&) {
            // A refusal that could not be recorded is asked again later;
            // nothing else is lost.
        }
    }
    setRuleSuggestion(std::nullopt);
}

void ReviewFacet::stopSuggestingRules() {
    if (!model().store()) {
        return;
    }
    try {
        Corrections::stopSuggesting(*model().store(), model().services().clock->now(),
                                    model().today());
    } catch (const std::exception&) {
        // Suggestions keep coming; the settings show the stored switch.
    }
    try {
        model().setSettings(AppSettings::load(*model().store()));
    } catch (const std::exception&) {
        // Unreadable settings: the ones in memory stay.
    }
    setRuleSuggestion(std::nullopt);
    model().setToast(
        suggestionsText(L("No more suggestions. Settings › Rules can turn them back on.", {},
                          "Toast after the reviewer switched rule suggestions off")));
}

void ReviewFacet::accept(const Edits::TrustOffer& offer) {
    if (!model().store() || !model().writable()) {
        return;
    }
    // A count read before this answer would offer the vendor again.
    trustRead_.drop();
    setTrustOffer(std::nullopt);
    try {
        Edits(*model().store()).trust(offer, model().services().clock->now());
    } catch (const std::exception& error) {
        model().setWordedErrorMessage(errorWorded(std::current_exception()));
        return;
    }
    // Trusting a vendor means nothing while the business approves nothing
    // automatically, so the first trusted vendor switches that on.
    if (!model().settings().autoApprove) {
        AppSettings switchedOn = model().settings();
        switchedOn.autoApprove = true;
        model().saveSettings(switchedOn);
    }
    model().reload();
    if (model().settings().inTrainingWheels(model().today())) {
        model().setWordedToast(Worded::of([=] {
            return L(
                "%@ will be approved automatically. For the first month you still see them first, "
                "tagged.",
                {offer.vendorName}, "Toast after trusting a vendor during the training month");
        }));
    } else {
        model().setWordedToast(Worded::of([=] {
            return L("%@ will be approved automatically when every check passes.",
                     {offer.vendorName}, "Toast after trusting a vendor");
        }));
    }
}

void ReviewFacet::decline(const Edits::TrustOffer& offer) {
    if (model().store()) {
        try {
            Edits(*model().store()).declineTrust(offer, model().services().clock->now());
        } catch (const std::exception&) {
            // The offer may come again after the next clean approval.
        }
    }
    trustRead_.drop();
    setTrustOffer(std::nullopt);
}

} // namespace rz
