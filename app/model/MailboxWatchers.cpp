#include "model/MailboxWatchers.h"

#include "Intake/IntakeFacet.h"
#include "core/Log.h"
#include "model/AppModel.h"
#include "sources/MailboxWatch.h"

#include <QMetaObject>
#include <QPointer>
#include <set>
#include <stdexcept>

namespace rz {

MailboxWatchers::MailboxWatchers(SourceFor sourceFor, NewMail onNewMail)
    : sourceFor_(std::move(sourceFor)), onNewMail_(std::move(onNewMail)) {}

MailboxWatchers::~MailboxWatchers() {
    stop();
    for (auto& each : ending_) {
        each.joiner.join();
    }
}

void MailboxWatchers::retire(std::unique_ptr<MailboxWatch> watch) {
    // Threads of watches that ended before are let go first.
    std::erase_if(ending_, [](Ending& each) {
        if (!*each.joined) {
            return false;
        }
        each.joiner.join();
        return true;
    });
    watch->stop();
    auto joined = std::make_shared<std::atomic<bool>>(false);
    ending_.push_back({std::thread([watch = std::move(watch), joined]() mutable {
                           watch.reset(); // waits for the watch's logout
                           *joined = true;
                       }),
                       joined});
}

void MailboxWatchers::start(AppModel& model) {
    const auto store = model.store();
    const bool paused = model.intake().pausedUntil() > model.services().clock->now();
    std::set<std::string> wanted;
    if (store && !model.profile().isAccountant() && !paused) {
        for (const auto& mailbox : model.allMailboxes()) {
            if (mailbox.enabled && mailbox.kind == SourceRecord::Kind::imap) {
                wanted.insert(mailbox.id);
            }
        }
    }
    for (auto it = watches_.begin(); it != watches_.end();) {
        if (!wanted.contains(it->first)) {
            retire(std::move(it->second));
            it = watches_.erase(it);
        } else {
            ++it;
        }
    }
    if (wanted.empty()) {
        return;
    }
    QPointer<AppModel> receiver(&model);
    for (const auto& mailbox : model.allMailboxes()) {
        if (!wanted.contains(mailbox.id) || watches_.contains(mailbox.id)) {
            continue;
        }
        try {
            const std::string id = mailbox.id;
            auto told = [receiver, id, onNewMail = onNewMail_] {
                if (!receiver) {
                    return;
                }
                // Called on the watch's thread: the model hears it on its own.
                QMetaObject::invokeMethod(
                    receiver.data(),
                    [receiver, id, onNewMail] {
                        if (onNewMail) {
                            onNewMail(id);
                        } else if (receiver) {
                            receiver->intake().newMailArrived(id);
                        }
                    },
                    Qt::QueuedConnection);
            };
            MailboxSource service =
                sourceFor_ ? sourceFor_(*store) : model.intake().mailboxSourceFor(*store);
            watches_.emplace(id, std::make_unique<MailboxWatch>(std::move(service), mailbox, told));
        } catch (const std::exception& error) {
            // One mailbox that cannot be watched leaves the others watched; its
            // next sync reports what is wrong with it.
            Log::note("Mailbox watch not started", LogField::id("source", mailbox.id),
                      LogField::error(error));
        }
    }
}

void MailboxWatchers::stop() {
    for (auto& [id, watch] : watches_) {
        retire(std::move(watch));
    }
    watches_.clear();
}

std::vector<std::string> MailboxWatchers::watched() const {
    std::vector<std::string> ids;
    for (const auto& [id, watch] : watches_) {
        ids.push_back(id);
    }
    return ids;
}

} // namespace rz
