#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

// The reason list of a recorded mail message (its triage_reason): upper-case
// codes joined by ",", a code with a detail written as the code, a colon and
// the detail ("RULE_IGNORED:Newsletters", "FAILED:" and an error's
// description). Details are outside text (a rule's name, a server's answer),
// so each entry is written with its commas and percent signs escaped as
// "%2C" and "%25": a detail can never split into two codes, nor pass for a
// code of its own.
namespace MessageReasons {

// "FAILED:" and the sentence that describes the failure to a person (the
// error's own description where it has one).
std::string failed(const std::exception& failure);

// Rethrows the failure being handled when it is the mail connection's own
// (closed, cut, silent, its TLS broken): that says nothing about the message,
// which must not be recorded as failed but handed over again by a later sync.
// Returns for every other failure. Call only inside a catch block.
void throwIfConnectionEnded(const std::exception& failure);
// Rethrows `failure` when the intake refused for a disk that keeps too
// little free: that says nothing about the message either, which stays
// pending for a later sync. Call only inside a catch block.
void throwIfWaitingForSpace(const std::exception& failure);

// The entries escaped and joined by ","; empty for no entry.
std::string joined(const std::vector<std::string>& reasons);
// The entries of a stored list, unescaped; none for an empty text.
std::vector<std::string> split(std::string_view list);

} // namespace MessageReasons

} // namespace rz
