#include "core/Localized.h"
#include "ledger/Entities.h"
#include "model/AppModel.h"
#include "records/Record.h"
#include "search/Search.h"
#include "sign/Signing.h"
#include "store/Business.h"

#include <algorithm>

namespace rz {

std::optional<Search::Email> AppModel::emailFor(const QString& documentID) {
    if (!store_) {
        return std::nullopt;
    }
    try {
        return Search(*store_).emailForDocument(documentID.toStdString());
    } catch (const std::exception&) {
        // A mail that cannot be read is a link not offered; nothing is lost.
        return std::nullopt;
    }
}

std::vector<EntityRecord> AppModel::liveBusinesses() const {
    if (!store_) {
        return {};
    }
    std::vector<EntityRecord> live;
    try {
        for (auto& business : Business::all(*store_)) {
            if (!business.archived) {
                live.push_back(std::move(business));
            }
        }
    } catch (const std::exception&) {
        return {};
    }
    return live;
}

void AppModel::moveDocument(const QString& documentID, const QString& businessID) {
    if (!store_ || !writable()) {
        return;
    }
    std::optional<std::string> businessName;
    for (const auto& business : liveBusinesses()) {
        if (business.id == businessID.toStdString()) {
            businessName = business.name;
        }
    }
    try {
        Entities(*store_).move(documentID.toStdString(), businessID.toStdString(),
                               services_.clock->now());
    } catch (const Entities::Failure& refusal) {
        if (refusal.errorCase() != Entities::Failure::Case::closed) {
            fail(refusal, documentID);
            return;
        }
        // The closed period is the document's own: the entry left behind
        // would change its ledger.
        std::vector<Blocked::Action> actions;
        std::optional<std::string> periodID;
        try {
            const auto document = store_->writer().read([&](Connection& db) {
                return Record::fetchOne<DocumentRecord>(db, {documentID.toStdString()});
            });
            periodID = document ? document->periodId : std::nullopt;
        } catch (const std::exception&) {
            // Without the document the report goes without its Reopen action.
        }
        const auto period =
            std::find_if(periods_.begin(), periods_.end(),
                         [&](const PeriodRecord& each) { return periodID && each.id == *periodID; });
        if (period != periods_.end()) {
            const ReopenPrompt prompt{QString::fromStdString(period->id), label(*period)};
            actions.push_back(
                {QStringLiteral("reopen"),
                 QString::fromStdString(
                     L("Reopen %@…", {prompt.label.toStdString()},
                       "Action of a report about a closed period; %@ is the period.")),
                 [this, prompt] { setReopenPrompt(prompt); }});
        }
        setBlocked(
            Blocked::make(QString::fromStdString(refusal.description()), std::move(actions)));
        return;
    } catch (const std::exception& error) {
        fail(error, documentID);
        return;
    }
    reload();
    const std::string name = businessName ? *businessName : L("the other business");
    setToast(QString::fromStdString(
        L("Moved to %@. It's in review there.", {name},
          "Toast after a document was filed under another business; %@ is that business.")));
}

} // namespace rz
