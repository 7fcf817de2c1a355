/*
 * Maps the outcome of a folder file to its raw text and back. The single constexpr table feeds
 * toRaw, fromRaw and allCases, so a new outcome needs its one entry here to be known to them.
 */
#include "store/FolderFileStateRecord.h"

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

std::string_view toRaw(FolderFileStateRecord::Outcome outcome) {
    return outcomes.raw(outcome);
}

template <>
std::optional<Outcome> fromRaw<Outcome>(std::string_view raw) {
    return outcomes.find(raw);
}

template <>
std::span<const Outcome> allCases<Outcome>() {
    return outcomes.cases();
}

} // namespace rz
