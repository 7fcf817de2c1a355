#pragma once

#include "model/AppServices.h"
#include "sources/MailboxSource.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace rz {

class MailboxWatch;
class Store;

// The watch of every enabled mailbox of the model's store: one IMAP IDLE per
// mailbox, each on a thread of its own, that tells when new mail arrives.
// None run while syncing is paused or when the store is opened as the
// accountant; a bundle copy never gets here, as the model does not start
// watchers for one.
class MailboxWatchers final : public MailWatchers {
public:
    // The mailbox service over an open store, built with the application's
    // shared gate, token cache, keyring and renderer.
    using SourceFor = std::function<MailboxSource(Store&)>;
    // Runs on the main thread, on the model's event loop, once per
    // announcement of new mail in a mailbox.
    using NewMail = std::function<void(const std::string& sourceID)>;

    // Empty `sourceFor`: the model's own mailbox service; empty `onNewMail`:
    // the model syncs the mailbox (IntakeFacet::newMailArrived).
    explicit MailboxWatchers(SourceFor sourceFor = {}, NewMail onNewMail = {});
    ~MailboxWatchers() override;

    // Starts a watch for every enabled mailbox the model lists that has none
    // and ends those of mailboxes gone or disabled.
    void start(AppModel& model) override;
    // Ends every watch. Returns at once: each watch logs out and its thread
    // is joined on a thread of its own, as a silent server may keep a logout
    // waiting for minutes.
    void stop() override;

    // The mailboxes being watched, by source id.
    std::vector<std::string> watched() const;

private:
    // A watch asked to end, and whether its thread has been joined.
    struct Ending {
        std::thread joiner;
        std::shared_ptr<std::atomic<bool>> joined;
    };
    void retire(std::unique_ptr<MailboxWatch> watch);

    SourceFor sourceFor_;
    NewMail onNewMail_;
    std::map<std::string, std::unique_ptr<MailboxWatch>> watches_;
    // Joined when the watchers go, at the program's end at the latest.
    std::vector<Ending> ending_;
};

} // namespace rz
