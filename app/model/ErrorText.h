#pragma once

#include <QString>
#include <exception>
#include <optional>

namespace rz {

// The sentence a person reads for a failure: the error's own description in
// the interface language when its type has one, else a general sentence
// carrying the diagnostic text.
QString errorText(const std::exception& error);
// The error's own description in the interface language; none when its type
// has none.
std::optional<QString> ownErrorText(const std::exception& error);

} // namespace rz
