/*
 * Pairs the outcomes of a folder scan with their raw texts.
 */
#include "records/FolderFileStateRecord.h"

namespace rz {
namespace {

constexpr auto folderFileStateOutcomes = rawTextCases<FolderFileStateRecord::Outcome>({
    {FolderFileStateRecord::Outcome::ingested, "ingested"},
    {FolderFileStateRecord::Outcome::duplicate, "duplicate"},
    {FolderFileStateRecord::Outcome::ignored, "ignored"},
    {FolderFileStateRecord::Outcome::failed, "failed"},
    {FolderFileStateRecord::Outcome::waiting, "waiting"},
});

} // namespace

// Stands outside the unnamed namespace because the header declares the conversions in rz itself.
RZ_RAW_TEXT_CASES(FolderFileStateRecord::Outcome, folderFileStateOutcomes);

} // namespace rz
