#include "records/EventRecord.h"

namespace rz {
namespace {

using Kind = EventRecord::Kind;

constexpr auto kinds = rawTextCases<Kind>({
    {Kind::ingested, "ingested"},
    {Kind::extracted, "extracted"},
    {Kind::approved, "approved"},
    {Kind::edited, "edited"},
    {Kind::rejected, "rejected"},
    {Kind::voided, "voided"},
    {Kind::exported, "exported"},
    {Kind::handedOff, "handed_off"},
    {Kind::signed_, "signed"},
    {Kind::periodClosed, "period_closed"},
    {Kind::periodReopened, "period_reopened"},
    {Kind::sourceSynced, "source_synced"},
    {Kind::sourceRemoved, "source_removed"},
    {Kind::movedEntity, "moved_entity"},
    {Kind::annotated, "annotated"},
    {Kind::deleted, "deleted"},
    {Kind::restored, "restored"},
    {Kind::storeLocked, "store_locked"},
    {Kind::verified, "verified"},
    {Kind::backedUp, "backed_up"},
    {Kind::restoredStore, "restored_store"},
    {Kind::storeMoved, "store_moved"},
});

} // namespace

RZ_RAW_TEXT_CASES(Kind, kinds);

} // namespace rz
