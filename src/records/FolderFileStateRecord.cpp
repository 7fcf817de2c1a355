#include "records/FolderFileStateRecord.h"

namespace rz {
namespace {

using Outcome = FolderFileStateRecord::Outcome;

constexpr auto outcomes = rawTextCases<Outcome>({
    {Outcome::ingested, "ingested"},
    {Outcome::duplicate, "duplicate"},
    {Outcome::ignored, "ignored"},
    {Outcome::failed, "failed"},
    {Outcome::waiting, "waiting"},
});

} // namespace

RZ_RAW_TEXT_CASES(Outcome, outcomes);

} // namespace rz
