#pragma once

#include "core/Instant.h"
#include "ledger/Entities.h"
#include "records/AnnotationRecord.h"
#include "store/Profile.h"
#include "store/StoreManifest.h"

#include <QString>
#include <string>

namespace rz {

// The sentences and enabling rules of the received-copy banner, the
// open-bundle sheet, the also-in notes, the profile row and sheet and the
// notes section, in the interface language.

// "Accountant view · <business>, <period> · read-only copy", `period` the
// copy's period as the interface names it.
QString bundleBannerText(const BundleCopyInfo& copy, const std::string& period);

// Whether a name typed into a sheet counts: something left once spaces and
// tabs are taken from both ends.
bool nameTyped(const QString& name);

// The full name of this computer's user account; empty when it has none.
QString accountFullName();

// One also-in warning and its link.
QString alsoInText(const Entities::AlsoIn& hit);
QString alsoInLink(const Entities::AlsoIn& hit);

// "The owner", or "The accountant, <name>".
QString profileText(const Profile& profile);
// The note under "Opens as": why it is as it is, or what changing it needs.
QString profileNote(bool bundleCopy, bool madeHere);
// Whether "Change" may be pressed: at least 24 words between white space
// (the recovery key's parser judges the rest), and a name for the
// accountant.
bool profileChangeEnabled(const QString& words, bool asAccountant, const QString& name);

// "Notes", or "Notes · <count>".
QString notesHeading(std::size_t count);
// "<author> · <role> · <age>".
QString noteLine(const AnnotationRecord& note, Instant now);
// What the empty note field asks for, by who writes.
QString notePlaceholder(const Profile& profile);

} // namespace rz
