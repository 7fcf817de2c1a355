#pragma once

#include <QString>
#include <exception>

namespace rz {

// The sentence a person reads for a failure: the error's own description in
// the interface language when its type has one, else a general sentence
// carrying the diagnostic text.
QString errorText(const std::exception& error);

} // namespace rz
