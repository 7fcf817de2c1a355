#pragma once

#include "model/Worded.h"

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
// The sentence of `failure` (errorText), worded again whenever it is read:
// for a failure that stays on screen across a change of language or digits.
Worded errorWorded(std::exception_ptr failure);

} // namespace rz
