/*
 * Answers which businesses the open store has, adds new ones and files documents from one business
 * to another. The list getters all filter one fresh read of the store, so nothing is cached here.
 * The two writing methods first check that a store is open, leave the work to the store layer, and
 * turn its exceptions into a sentence for the caller or a report on the model. The model switches
 * or reloads only after the write has succeeded.
 */
#include "Business/BusinessFacet.h"

#include "core/Currency.h"
#include "core/Localized.h"
#include "model/AppModel.h"
#include "model/ErrorText.h"
#include "records/Record.h"
#include "store/Business.h"

#include <algorithm>

namespace rz {

namespace {

QString businessText(const std::string& text) {
    return QString::fromStdString(text);
}

// Gives an empty string when no business has the id; moveDocument() takes that as the cue for its
// general wording.
std::string businessNameIn(const std::vector<EntityRecord>& businesses, const std::string& id) {
    const auto found = std::find_if(businesses.begin(), businesses.end(),
                                    [&](const EntityRecord& each) { return each.id == id; });
    return found == businesses.end() ? std::string() : found->name;
}

} // namespace

BusinessFacet::BusinessFacet(AppModel& model) : ModelFacet(model) {}

BusinessFacet& BusinessFacet::of(const AppModel& model) {
    return model.business();
}

// No store and a failed read give the same empty list, so an empty answer is no proof that the
// store has no business.
std::vector<EntityRecord> BusinessFacet::businesses() const {
    if (!model().store())
        return {};
    try {
        return Business::all(*model().store());
    } catch (const std::exception&) {
        // An unreadable list shows no businesses; every operation on one
        // reports its own failure.
        return {};
    }
}

// Erasing keeps the order of businesses(), so the front is the oldest live business;
// deleteBusiness() relies on that when it picks a successor.
std::vector<EntityRecord> BusinessFacet::liveBusinesses() const {
    std::vector<EntityRecord> live = businesses();
    std::erase_if(live, [](const EntityRecord& each) { return each.archived; });
    return live;
}

std::vector<EntityRecord> BusinessFacet::archivedBusinesses() const {
    std::vector<EntityRecord> archived = businesses();
    std::erase_if(archived, [](const EntityRecord& each) { return !each.archived; });
    return archived;
}

std::vector<EntityRecord> BusinessFacet::switcherBusinesses() const {
    std::vector<EntityRecord> offered = businesses();
    // With A live, B archived but active, and C archived, A and B are offered. With no active
    // business, archived ones all go.
    std::erase_if(offered, [this](const EntityRecord& each) {
        return each.archived && !(model().entity() && model().entity()->id == each.id);
    });
    return offered;
}

std::optional<QString> BusinessFacet::addBusiness(const NewBusinessForm& form) {
    // A missing store and an unknown code end in the same sentence. Past this check both the store
    // and the currency can be dereferenced.
    const auto currency = Currency::fromCode(form.currency.toStdString());
    if (!model().store() || !currency)
        return businessText(L("Choose a currency.", {},
                              "New-business sheet: no store open, or an unknown currency."));
    // The values are positional and must stay in the order of the struct's members. The 1 is
    // January, the start of the fiscal year.
    const Business::NewBusiness business{form.name.toStdString(),
                                         std::nullopt,
                                         form.country.toStdString(),
                                         *currency,
                                         form.vatRegistered,
                                         form.vatNumber.toStdString(),
                                         1,
                                         Business::setupLanguage(Interface::locale())};
    // Declared outside the try so that the record outlives it. Both handlers return, so it is set
    // whenever the switch below reads it.
    std::optional<EntityRecord> added;
    try {
        added = Business::add(*model().store(), business, model().services().clock->now());
    } catch (const Business::Failure& refusal) {
        // The store's refusal of a taken name speaks of setting up a store
        // in a folder; here the person is naming one more business.
        if (refusal.errorCase() == Business::Failure::Case::alreadySetUp)
            return businessText(L("You already have a business called “%@”.", {refusal.name()},
                                  "New-business sheet: the name is taken; %@ is the name."));
        return errorText(refusal);
    } catch (const std::exception& error) {
        return errorText(error);
    }
    model().switchBusiness(QString::fromStdString(added->id));
    return std::nullopt;
}

// The move is tried first, and the reopen offer is worked out only when the store refuses. A
// refusal becomes the blocking report, another exception goes to fail() with the document's id,
// and success reloads, selects a review item and toasts. Without a store or the right to write,
// the call ends silently.
void BusinessFacet::moveDocument(const QString& documentID, const QString& businessID) {
    if (!model().store() || !model().writable())
        return;
    const std::string targetID = businessID.toStdString();
    // An unknown id is not rejected here: it gives an empty name, and move() is left to judge the
    // id itself.
    const std::string target = businessNameIn(businesses(), targetID);
    try {
        Entities(*model().store())
            .move(documentID.toStdString(), targetID, model().services().clock->now());
    } catch (const Entities::Failure& refusal) {
        std::vector<Blocked::Action> actions;
        // Only this refusal has a remedy to offer; the others are reported with an empty list of
        // actions.
        if (refusal.errorCase() == Entities::Failure::Case::closed) {
            // The document is frozen in its own period: offer to reopen that
            // period when this business's list holds it.
            std::optional<std::string> periodID;
            try {
                const auto document = model().store()->writer().read([&](Connection& db) {
                    return Record::fetchOne<DocumentRecord>(db, {documentID.toStdString()});
                });
                periodID = document ? document->periodId : std::nullopt;
            } catch (const std::exception&) {
                // Without the document the report goes without its action.
            }
            // With no periodID the predicate is false for each period, so the search reaches the
            // end and no action is added. The same happens when the model's list does not hold the
            // period.
            const auto period = std::find_if(
                model().periods().begin(), model().periods().end(),
                [&](const PeriodRecord& each) { return periodID && each.id == *periodID; });
            if (period != model().periods().end()) {
                const ReopenPrompt prompt{QString::fromStdString(period->id),
                                          model().label(*period)};
                // The action runs later, when this function's locals are gone, so it captures its
                // own copy of the prompt.
                actions.push_back(
                    {QStringLiteral("reopen"),
                     businessText(L("Reopen %@…", {prompt.label.toStdString()},
                                    "Action of a report about a closed period; %@ is the period.")),
                     [this, prompt] { model().setReopenPrompt(prompt); }});
            }
        }
        // The refusal is copied into the closure, so it can still be worded after this handler has
        // ended.
        model().setBlocked(Blocked::make(Worded::of([refusal] { return refusal.description(); }),
                                         std::move(actions)));
        return;
    } catch (const std::exception& error) {
        model().fail(error, documentID);
        return;
    }
    model().reload();
    // Must follow the reload, so that the selection comes from the refreshed review list. An empty
    // list clears the selection.
    model().setSelectedReviewID(model().review().empty()
                                    ? QString()
                                    : QString::fromStdString(model().review().front().id()));
    const std::string name = target.empty() ? L("the other business") : target;
    model().setWordedToast(Worded::of([=] {
        return L("Moved to %@. It's in review there.", {name},
                 "Toast after a document was filed under another business; %@ is that business.");
    }));
}

std::vector<Entities::AlsoIn> BusinessFacet::alsoIn(const QString& documentID) const {
    // With fewer than two businesses the document can be nowhere else, so the lookup is skipped.
    // Archived businesses count here too.
    if (!model().store() || businesses().size() < 2)
        return {};
    try {
        return Entities(*model().store()).alsoIn(documentID.toStdString());
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace rz
