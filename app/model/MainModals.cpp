#include "model/MainModals.h"

#include "Email/EmailFacet.h"
#include "Income/IncomeFacet.h"
#include "Intake/IntakeFacet.h"
#include "Review/ReviewFacet.h"
#include "Settings/SettingsFacet.h"
#include "Sign/SigningFacet.h"
#include "StoreCare/StoreCareFacet.h"
#include "model/AppModel.h"
#include "model/RatesFacet.h"

#include <array>
#include <cstring>
#include <type_traits>

namespace rz {

namespace {

// The model itself, or the facet that keeps the field.
template <class Owner>
Owner& owner(const AppModel& m) {
    if constexpr (std::is_same_v<Owner, AppModel>) {
        return const_cast<AppModel&>(m);
    } else {
        return Owner::of(m);
    }
}

template <class Owner, auto Read, auto Write, auto Notify>
MainModal flagModal(const char* name) {
    return MainModal{name, [](const AppModel& m) { return (owner<Owner>(m).*Read)(); },
                     [](AppModel& m) { (owner<Owner>(m).*Write)(false); },
                     [](AppModel& m) { (owner<Owner>(m).*Write)(true); }, Notify};
}

template <class Owner, auto Read, auto Write, auto Notify>
MainModal valueModal(const char* name) {
    return MainModal{name, [](const AppModel& m) { return (owner<Owner>(m).*Read)().has_value(); },
                     [](AppModel& m) { (owner<Owner>(m).*Write)(std::nullopt); }, nullptr, Notify};
}

#define RZ_FLAG_MODAL_OF(Owner, field, setter)                                                     \
    flagModal<Owner, &Owner::field, &Owner::setter, &Owner::field##Changed>(#field)
#define RZ_VALUE_MODAL_OF(Owner, field, setter)                                                    \
    valueModal<Owner, &Owner::field, &Owner::setter, &Owner::field##Changed>(#field)
#define RZ_FLAG_MODAL(field, setter) RZ_FLAG_MODAL_OF(AppModel, field, setter)
#define RZ_VALUE_MODAL(field, setter) RZ_VALUE_MODAL_OF(AppModel, field, setter)

MainModal refusal(MainModal modal) {
    modal.refusal = true;
    return modal;
}

} // namespace

std::span<const MainModal> mainModals() {
    static const std::array<MainModal, 22> table{
        RZ_FLAG_MODAL_OF(IntakeFacet, addingMailbox, setAddingMailbox),
        RZ_FLAG_MODAL_OF(IncomeFacet, recordingInvoice, setRecordingInvoice),
        RZ_VALUE_MODAL_OF(SigningFacet, verifying, setVerifying),
        RZ_FLAG_MODAL_OF(StoreCareFacet, restoring, setRestoring),
        RZ_VALUE_MODAL_OF(RatesFacet, ratePrompt, setRatePrompt),
        RZ_VALUE_MODAL_OF(EmailFacet, emailDraft, setEmailDraft),
        RZ_VALUE_MODAL_OF(SigningFacet, toolSheet, setToolSheet),
        RZ_VALUE_MODAL_OF(StoreCareFacet, verifyReport, setVerifyReport),
        RZ_FLAG_MODAL_OF(ReviewFacet, bulkApproving, setBulkApproving),
        RZ_FLAG_MODAL(showingShortcuts, setShowingShortcuts),
        RZ_VALUE_MODAL_OF(SettingsFacet, feedbackMoment, setFeedbackMoment),
        RZ_VALUE_MODAL_OF(IncomeFacet, payingInvoice, setPayingInvoice),
        RZ_VALUE_MODAL_OF(IncomeFacet, voidingInvoice, setVoidingInvoice),
        RZ_VALUE_MODAL_OF(ReviewFacet, comparing, setComparing),
        RZ_VALUE_MODAL_OF(ReviewFacet, rejectedMatch, setRejectedMatch),
        RZ_VALUE_MODAL_OF(IntakeFacet, intakeReport, setIntakeReport),
        // An error text of its own: an empty text is no error.
        refusal(MainModal{
            "errorMessage", [](const AppModel& m) { return !m.errorMessage().isEmpty(); },
            [](AppModel& m) { m.setErrorMessage({}); }, nullptr, &AppModel::errorMessageChanged}),
        RZ_VALUE_MODAL_OF(ReviewFacet, latePrompt, setLatePrompt),
        refusal(RZ_VALUE_MODAL(blocked, setBlocked)),
        RZ_VALUE_MODAL(movePrompt, setMovePrompt),
        RZ_VALUE_MODAL(reopenPrompt, setReopenPrompt),
        RZ_VALUE_MODAL(closePrompt, setClosePrompt),
    };
    return table;
}

#undef RZ_FLAG_MODAL
#undef RZ_VALUE_MODAL
#undef RZ_FLAG_MODAL_OF
#undef RZ_VALUE_MODAL_OF

const MainModal* mainModal(const char* name) {
    for (const MainModal& modal : mainModals()) {
        if (std::strcmp(modal.name, name) == 0) {
            return &modal;
        }
    }
    return nullptr;
}

} // namespace rz
