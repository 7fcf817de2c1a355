/*
 * Builds the sentences that the accountant and bundle screens show, and decides when their names
 * and recovery words are complete enough to go on. The functions keep no state: each result
 * follows from the arguments, the interface language and, for the account name, the system's user
 * database. Localized text is made as a std::string and turned into a QString on the way out.
 * Names of businesses and people are put in as stored, untranslated.
 */
#include "Business/AccountantTexts.h"

#include "core/Localized.h"
#include "model/Moments.h"

#include <QStringList>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace rz {
namespace {

QString accountantText(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

QString bundleBannerText(const BundleCopyInfo& copy, const std::string& period) {
    return accountantText(L("Accountant view · %@, %@ · read-only copy", {copy.business, period},
                            "Banner over a received bundle's copy; the business's name, then "
                            "the period's label."));
}

// Stops at the first character that is neither a space nor a tab, so an empty name or one of
// blanks alone gives false. Other white space, such as a line break, counts as typed.
bool nameTyped(const QString& name) {
    for (const QChar c : name) {
        if (c != u' ' && c != u'\t') {
            return true;
        }
    }
    return false;
}

QString accountFullName() {
    // sysconf gives -1 when the system names no size; 16384 bytes are used then.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry is not an error: the call returns 0 and leaves `found` null, so both
    // are tested. The strings of the entry point into `buffer` and must be copied before it goes
    // out of scope.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_gecos) {
        return {};
    }
    // The comment field holds the full name first, then office and phones.
    return QString::fromLocal8Bit(found->pw_gecos).section(u',', 0, 0).trimmed();
}

QString alsoInText(const Entities::AlsoIn& hit) {
    // A ledger number means the other business has booked the document; without one the text says
    // it is still in review there.
    if (hit.ledgerNo) {
        return accountantText(L("Also in %@ as %@. Booking it in both counts the expense twice.",
                                {hit.business, Interface::ledgerNumber(*hit.ledgerNo)},
                                "Under a document that another business also holds; its name, "
                                "then the ledger number there."));
    }
    return accountantText(L("Also in %@, in review there. Booking it in both counts the "
                            "expense twice.",
                            {hit.business},
                            "Under a document that another business also holds, still in "
                            "review there; %@ is its name."));
}

QString alsoInLink(const Entities::AlsoIn& hit) {
    return accountantText(L("Show it in %@", {hit.business}, "%@ is another business's name."));
}

QString profileText(const Profile& profile) {
    if (profile.isAccountant()) {
        return accountantText(L("The accountant, %@", {profile.name().value_or(std::string())},
                                "How this computer opens the store; %@ is the accountant's "
                                "name."));
    }
    return accountantText(L("The owner"));
}

// The order of the tests decides: a bundle copy gets its own note even when `madeHere` is also
// true.
QString profileNote(bool bundleCopy, bool madeHere) {
    if (bundleCopy) {
        return accountantText(L("A bundle always opens as the accountant's read-only copy."));
    }
    if (madeHere) {
        return accountantText(L("This store was made on this computer, so it opens here as the "
                                "owner's. Your accountant opens it on their own computer."));
    }
    return accountantText(L("Changing it needs the store's recovery key, which the owner keeps."));
}

// Counts a piece at each step from white space to a character, so runs of spaces and line breaks
// between words add nothing: "one  two" is 2 pieces. With 23 pieces the answer is false, with 24
// or more it depends on the name, which matters only for the accountant.
bool profileChangeEnabled(const QString& words, bool asAccountant, const QString& name) {
    int pieces = 0;
    bool inWord = false;
    for (const QChar c : words) {
        if (c.isSpace()) {
            inWord = false;
        } else if (!inWord) {
            inWord = true;
            ++pieces;
        }
    }
    return pieces >= 24 && (!asAccountant || !name.trimmed().isEmpty());
}

// A count of zero drops the number, so the heading never reads "Notes · 0".
QString notesHeading(std::size_t count) {
    if (count == 0) {
        return accountantText(L("Notes"));
    }
    return accountantText(L("Notes · %lld", {static_cast<long long>(count)},
                            "Heading of a document's notes; the number counts them, resolved "
                            "ones included."));
}

// `now` is passed in, so the age in the line is as of the caller's moment and stays as it is until
// the line is built again.
QString noteLine(const AnnotationRecord& note, Instant now) {
    const std::string role = note.role == AnnotationRecord::Role::accountant
                                 ? L("accountant", {}, "The role of a note's author.")
                                 : L("owner", {}, "The role of a note's author.");
    // The name comes from the other computer as written; only the role and
    // the age are this computer's words.
    return QStringList{QString::fromStdString(note.author), accountantText(role),
                       Moments::relative(note.createdAt, now)}
        .join(QString::fromStdString(Interface::separator()));
}

QString notePlaceholder(const Profile& profile) {
    if (profile.isAccountant()) {
        return accountantText(L("A note for the owner, e.g. missing VAT number"));
    }
    return accountantText(L("A note for your accountant"));
}

} // namespace rz
