#include "model/ErrorText.h"

#include "bundle/BundleCopy.h"
#include "bundle/BundleResult.h"
#include "bundle/EmailTemplates.h"
#include "bundle/MailProgram.h"
#include "bundle/Outbox.h"
#include "core/Error.h"
#include "core/Localized.h"
#include "core/NetworkRefused.h"
#include "export/AccountantKit.h"
#include "export/ExportPreset.h"
#include "export/NamedPresets.h"
#include "income/Income.h"
#include "intake/IngestItem.h"
#include "ledger/Categories.h"
#include "ledger/Duplicates.h"
#include "ledger/Edits.h"
#include "ledger/Entities.h"
#include "ledger/LedgerError.h"
#include "pdftools/PDFToolsFailure.h"
#include "rules/Rules.h"
#include "rules/RulesTransfer.h"
#include "sign/CertificatesFailure.h"
#include "sign/PAdESFailure.h"
#include "sign/SigningFailure.h"
#include "sources/WatchedFolders.h"
#include "store/BackupCopy.h"
#include "store/Business.h"
#include "store/BusinessLifecycle.h"
#include "store/Profile.h"
#include "store/StoreError.h"
#include "store/StoreLock.h"
#include "store/StoreMove.h"
#include "store/StoreRestore.h"
#include "store/crypto/RecoveryKey.h"
#include "store/crypto/StoreKeyError.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace rz {

namespace {

template <class First, class... Rest>
std::optional<std::string> ownDescription(const std::exception& error) {
    if (const auto* typed = dynamic_cast<const First*>(&error))
        return typed->description();
    if constexpr (sizeof...(Rest) > 0) {
        return ownDescription<Rest...>(error);
    } else {
        return std::nullopt;
    }
}

// Why the system refused a file operation, in the interface language; the
// system's own words, in English, for a reason none of these names.
std::string fileSystemReason(const std::error_code& code) {
    if (code == std::errc::not_a_directory)
        return L("a file stands where a folder should be", {}, "Why a file operation failed");
    if (code == std::errc::no_such_file_or_directory)
        return L("it isn't there", {}, "Why a file operation failed");
    if (code == std::errc::permission_denied || code == std::errc::operation_not_permitted)
        return L("this account may not write there", {}, "Why a file operation failed");
    if (code == std::errc::no_space_on_device)
        return L("the disk is full", {}, "Why a file operation failed");
    if (code == std::errc::read_only_file_system)
        return L("the disk can only be read", {}, "Why a file operation failed");
    if (code == std::errc::file_exists)
        return L("something of that name is already there", {}, "Why a file operation failed");
    return code.message();
}

} // namespace

std::optional<QString> ownErrorText(const std::exception& error) {
    const auto own =
        ownDescription<StoreError, OriginalsError, StoreKeyError, StoreLock::Failure,
                       ProfileFailure, Business::LifecycleFailure, Business::Failure, LedgerError,
                       Edits::Failure, Duplicates::Failure, Entities::Failure, Categories::Failure,
                       Rules::Failure, RulesTransfer::Failure, Income::Failure, BundleError, BundleCopy::Failure,
                       EmailTemplates::Failure, NetworkRefused, DataCorrupted, StoreMove::Failure,
                       StoreRestore::Failure, RecoveryKey::Failure, IngestError, PDFToolsFailure,
                       FolderSourceError, Outbox::Failure, MailProgram::Failure,
                       ExportPresets::Failure, AccountantKit::Failure,
                       ExportPresetValidationError, SigningFailure, PAdES::Failure,
                       CertificatesFailure, BackupCopy::Failure>(error);
    if (!own)
        return std::nullopt;
    return QString::fromStdString(*own);
}

QString errorText(const std::exception& error) {
    if (auto own = ownErrorText(error))
        return *own;
    // The system's message names its call and reason in English ("cannot
    // create directories: Not a directory [/…]"): say it in the interface
    // language, with the place it names.
    if (const auto* files = dynamic_cast<const std::filesystem::filesystem_error*>(&error)) {
        const std::string reason = fileSystemReason(files->code());
        if (!files->path1().empty()) {
            return QString::fromStdString(
                L("Couldn't use %@: %@.", {files->path1().string(), reason},
                  "A file operation failed: the place, then why"));
        }
        return QString::fromStdString(
            L("Couldn't use a file: %@.", {reason}, "A file operation failed: why"));
    }
    return QString::fromStdString(L("Something went wrong: %@", {std::string(error.what())},
                                    "A failure without a sentence of its own; %@ is the "
                                    "technical detail."));
}

Worded errorWorded(std::exception_ptr failure) {
    return Worded::of([failure = std::move(failure)]() -> std::string {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& error) {
            return errorText(error).toStdString();
        } catch (...) {
            return errorText(std::runtime_error("unknown failure")).toStdString();
        }
    });
}

} // namespace rz
