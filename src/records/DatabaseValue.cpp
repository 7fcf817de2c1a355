/*
 * Turns an Instant into text, so instants within one second compare equal.
 */
#include "records/DatabaseValue.h"

#include "records/DatabaseTimestamp.h"

namespace rz {

DatabaseValue::DatabaseValue(Instant instant) : value_(DatabaseTimestamp::recordText(instant)) {}

} // namespace rz
