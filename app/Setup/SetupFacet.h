#pragma once

// moc reads the declarations below without the engine's headers.
#ifndef Q_MOC_RUN
#include "core/Instant.h"
#include "core/LocalDate.h"
#include "income/LocalCalendar.h"
#include "income/ReviewTutorial.h"
#include "model/ModelTypes.h"
#include "store/crypto/RecoveryKey.h"
#endif

#include "model/ModelFacet.h"
#include "model/Observed.h"
#include "model/Worded.h"

#include <QString>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace rz {

// The setup assistant's part of the model: making the first store and its
// business, the first scan of a mailbox or folder, the accountant step and
// the end of the assistant, then the first-review tutorial that follows it.
class SetupFacet : public ModelFacet {
    Q_OBJECT

public:
    using OptionalTutorial = std::optional<TutorialState>;

    explicit SetupFacet(AppModel& model);

    // The model's setup assistant, for whoever holds only the model.
    static SetupFacet& of(const AppModel& model);

    RZ_OBSERVED(OptionalTutorial, tutorial, setTutorial, {})

public:
    // ---- Setup assistant ----
    // Ends the setup assistant: records the onboarding (with the steps left
    // for later) and marks the first-review tutorial pending in the open
    // store (failures are dropped), shows the review queue with its first
    // item selected and starts the tutorial.
    void finishSetup(const std::vector<std::string>& skipped);
    // The store folder's name for a business name: trimmed of spaces and
    // tabs, "/" and "\\" as "-", control characters dropped and leading dots
    // removed, so that the name never leaves the chosen parent or hides the
    // store; "Rizozazez Zudur store" when nothing is left.
    static std::string storeFolderName(std::string_view businessName);
    // The folder the new store goes to inside `parent`: the name, or the
    // name followed by " 2", " 3", … while the candidate holds a store.
    static std::filesystem::path newStoreFolder(const std::filesystem::path& parent,
                                                std::string_view businessName);
    // What the setup assistant's business form hands over.
    struct SetupBusiness {
        std::string name;
        std::string legalName;
        std::string country;
        std::string currency;
        bool vatRegistered = true;
        std::string vatNumber;
        std::int64_t fiscalYearStartMonth = 1;
        std::filesystem::path parent;
    };
    // The new store's recovery key (none when the store made none), or the
    // sentence of why it could not be made (worded when read).
    using StoreCreation = std::variant<std::optional<RecoveryKey>, Worded>;
    // Makes the store with its first business in a free folder inside the
    // parent, attaches it and keeps the assistant on screen. An unknown
    // currency code falls back to the dirham. Nothing made before a failure
    // is removed.
    StoreCreation createBusinessStore(const SetupBusiness& business);
    // The folder the assistant offers as the store's parent: "Rizozazez" in
    // this user's application data folder.
    std::filesystem::path defaultStoreParent() const;

    // The setup assistant's first scan.

    // What the first scan has brought so far, over the whole store (every
    // business): messages looked at, documents found (not rejected) and
    // documents needing review. One read; all 0 without a store or when the
    // read fails.
    struct SetupCounts {
        std::int64_t messages = 0;
        std::int64_t documents = 0;
        std::int64_t review = 0;
        // Files of watched folders looked at, and of them those already in
        // the store and those read as no document (or not read at all).
        std::int64_t files = 0;
        std::int64_t fileDuplicates = 0;
        std::int64_t filesLeft = 0;

        bool operator==(const SetupCounts&) const = default;
    };
    SetupCounts setupCounts() const;
    // Stores `since` as the source's first day to read (a missing row or a
    // failed write is dropped), reloads, and when the source is one of the
    // mailboxes brings the watches in line and syncs it now. A watched
    // folder is left to its own watcher.
    void startFirstScan(const QString& sourceID, LocalDate since);
    // Counts a mailbox's messages per first day (none: every message) off
    // the main thread, within three seconds; `then` gets one total per day,
    // in order, on the main thread, or none without a store, for an id that
    // is not one of the mailboxes, after the limit or a failed connection.
    void estimateMailbox(const QString& sourceID, std::vector<std::optional<LocalDate>> since,
                         std::function<void(std::optional<std::vector<std::int64_t>>)> then);
    // The first day a first scan reads for `months` of mail: 1 January 1990
    // for 0; otherwise the first of the current month (in `calendar`),
    // months/12 whole years back.
    static LocalDate setupSince(int months, Instant now, const LocalCalendar& calendar);

    // (end of the setup assistant)

    // First-review tutorial (the documents screen's calls)

    // Plans the tutorial over the review queue and starts it at its first
    // step, selecting that step's document; does nothing while one runs,
    // without a store, outside the review section, for the accountant, with
    // an empty queue, when the store's tutorial is not pending, or when the
    // plan has no step.
    Q_INVOKABLE void startTutorialIfPending();
    // From the current step (or the one after it when `next`), moves to the
    // first step whose document is still in the review queue and selects it;
    // when none is left, ends the tutorial as finished.
    Q_INVOKABLE void advanceTutorial(bool next);
    // Stops the tutorial and marks it done in the store (a failed write is
    // ignored: the tutorial may then be offered again); when `finished`, the
    // toast says so.
    Q_INVOKABLE void endTutorial(bool finished);
    // The number of mail messages looked at while the first scan has found
    // nothing to review; none unless a store is open, the review section
    // shows an empty queue and this computer is the owner's.
    std::optional<std::int64_t> nothingFoundYet(Instant now);
    // The sentence a step's coach mark says, in the interface language.
    // Without `pageShown` (the page column hidden, or no original to draw)
    // a doubtful field is pointed at by its row alone.
    QString coachText(const ReviewTutorial::Step& step, bool pageShown = true) const;
    // The anchor a step's coach mark points at: "approve", "category" or
    // "field:" and the field key.
    static QString coachTarget(const ReviewTutorial::Step& step);
    // Moves every mailbox's first day back to 1 January 1990 (in one write;
    // a failure is dropped), reloads, syncs every mailbox and says so in
    // `toast`. Nothing without a store.
    Q_INVOKABLE void scanFurtherBack();
    // (end of the first-review tutorial)
};

} // namespace rz
