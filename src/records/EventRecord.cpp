/*
 * Holds the one table that pairs the journal's event kinds with their raw texts, from which the
 * conversions declared in the header are made.
 */
#include "records/EventRecord.h"

namespace rz {
namespace {

// The text is spelled out because it can't be derived from the enumerator: handedOff is
// "handed_off" and signed_ is "signed". Journal rows can't be changed, so a text altered here
// would no longer match events stored under the old one.
constexpr auto eventKinds = rawTextCases<EventRecord::Kind>({
    {EventRecord::Kind::ingested, "ingested"},
    {EventRecord::Kind::extracted, "extracted"},
    {EventRecord::Kind::approved, "approved"},
    {EventRecord::Kind::edited, "edited"},
    {EventRecord::Kind::rejected, "rejected"},
    {EventRecord::Kind::voided, "voided"},
    {EventRecord::Kind::exported, "exported"},
    {EventRecord::Kind::handedOff, "handed_off"},
    {EventRecord::Kind::signed_, "signed"},
    {EventRecord::Kind::periodClosed, "period_closed"},
    {EventRecord::Kind::periodReopened, "period_reopened"},
    {EventRecord::Kind::sourceSynced, "source_synced"},
    {EventRecord::Kind::sourceRemoved, "source_removed"},
    {EventRecord::Kind::movedEntity, "moved_entity"},
    {EventRecord::Kind::annotated, "annotated"},
    {EventRecord::Kind::deleted, "deleted"},
    {EventRecord::Kind::restored, "restored"},
    {EventRecord::Kind::storeLocked, "store_locked"},
    {EventRecord::Kind::verified, "verified"},
    {EventRecord::Kind::backedUp, "backed_up"},
    {EventRecord::Kind::restoredStore, "restored_store"},
    {EventRecord::Kind::storeMoved, "store_moved"},
});

} // namespace

RZ_RAW_TEXT_CASES(EventRecord::Kind, eventKinds);

} // namespace rz
