#pragma once

#include "core/Localized.h"

namespace rz::Interface {

// The locale function in force, so that code which speaks another language
// for a moment (an e-mail in its template's language) can put it back.
LocaleFunction localeFunction();

} // namespace rz::Interface
