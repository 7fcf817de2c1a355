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

std::string businessNameIn(const std::vector<EntityRecord>& businesses, const std::string& id) {
    const auto found = std::find_if(businesses.begin(), businesses.end(),
                                    [&](const EntityRecord& each) { return each.id == id; });
    return found == businesses.end() ? std::string() : found->name;
}

} // namespace

std::vector<EntityRecord> AppModel::businesses() const {
    if (!store_)
        return {};
    try {
        return Business::all(*store_);
    } catch (const std::exception&) {
        // An unreadable list shows no businesses; every operation on one
        // reports its own failure.
        return {};
    }
}

std::vector<EntityRecord> AppModel::liveBusinesses() const {
    std::vector<EntityRecord> live = businesses();
    std::erase_if(live, [](const EntityRecord& each) { return each.archived; });
    return live;
}

std::vector<EntityRecord> AppModel::archivedBusinesses() const {
    std::vector<EntityRecord> archived = businesses();
    std::erase_if(archived, [](const EntityRecord& each) { return !each.archived; });
    return archived;
}

std::vector<EntityRecord> AppModel::switcherBusinesses() const {
    std::vector<EntityRecord> offered = businesses();
    std::erase_if(offered, [this](const EntityRecord& each) {
        return each.archived && !(entity_ && entity_->id == each.id);
    });
    return offered;
}

std::optional<QString> AppModel::addBusiness(const NewBusinessForm& form) {
    const auto currency = Currency::fromCode(form.currency.toStdString());
    if (!store_ || !currency)
        return businessText(L("Choose a currency.", {},
                              "New-business sheet: no store open, or an unknown currency."));
    const Business::NewBusiness business{form.name.toStdString(),
                                         std::nullopt,
                                         form.country.toStdString(),
                                         *currency,
                                         form.vatRegistered,
                                         form.vatNumber.toStdString(),
                                         1,
                                         Business::setupLanguage(Interface::locale())};
    std::optional<EntityRecord> added;
    try {
        added = Business::add(*store_, business, services_.clock->now());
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
    switchBusiness(QString::fromStdString(added->id));
    return std::nullopt;
}

void AppModel::moveDocument(const QString& documentID, const QString& businessID) {
    if (!store_ || !writable())
        return;
    const std::string targetID = businessID.toStdString();
    const std::string target = businessNameIn(businesses(), targetID);
    try {
        Entities(*store_).move(documentID.toStdString(), targetID, services_.clock->now());
    } catch (const Entities::Failure& refusal) {
        std::vector<Blocked::Action> actions;
        if (refusal.errorCase() == Entities::Failure::Case::closed) {
            // The document is frozen in its own period: offer to reopen that
            // period when this business's list holds it.
            std::optional<std::string> periodID;
            try {
                const auto document = store_->writer().read([&](Connection& db) {
                    return Record::fetchOne<DocumentRecord>(db, {documentID.toStdString()});
                });
                periodID = document ? document->periodId : std::nullopt;
            } catch (const std::exception&) {
                // Without the document the report goes without its action.
            }
            const auto period =
                std::find_if(periods_.begin(), periods_.end(), [&](const PeriodRecord& each) {
                    return periodID && each.id == *periodID;
                });
            if (period != periods_.end()) {
                const ReopenPrompt prompt{QString::fromStdString(period->id), label(*period)};
                actions.push_back(
                    {QStringLiteral("reopen"),
                     businessText(L("Reopen %@…", {prompt.label.toStdString()},
                                    "Action of a report about a closed period; %@ is the period.")),
                     [this, prompt] { setReopenPrompt(prompt); }});
            }
        }
        setBlocked(Blocked::make(businessText(refusal.description()), std::move(actions)));
        return;
    } catch (const std::exception& error) {
        fail(error, documentID);
        return;
    }
    reload();
    setSelectedReviewID(review_.empty() ? QString() : QString::fromStdString(review_.front().id()));
    const std::string name = target.empty() ? L("the other business") : target;
    setToast(businessText(
        L("Moved to %@. It's in review there.", {name},
          "Toast after a document was filed under another business; %@ is that business.")));
}

std::vector<Entities::AlsoIn> AppModel::alsoIn(const QString& documentID) const {
    if (!store_ || businesses().size() < 2)
        return {};
    try {
        return Entities(*store_).alsoIn(documentID.toStdString());
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace rz
