#include "AppLock/Authenticator.h"
#include "core/DynamicSymbol.h"

#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <security/pam_appl.h>
#include <string.h>
#include <unistd.h>
#include <vector>

namespace rz {

namespace {

// PAM's functions, bound the first time the app lock asks: PAM and the audit
// libraries it brings are bound only by a program that authenticates. The
// library is the one this build was compiled against (its soname).
struct PamLibrary {
    decltype(&pam_start) start = nullptr;
    decltype(&pam_authenticate) authenticate = nullptr;
    decltype(&pam_strerror) strerror = nullptr;
    decltype(&pam_end) end = nullptr;
};

const PamLibrary* loadPam() {
    void* library = dlopen(RZ_PAM_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        return nullptr;
    }
    // Kept for the life of the process, as a linked library would be.
    static PamLibrary pam;
    const bool bound = bindDynamicSymbol(library, "pam_start", pam.start) &&
                       bindDynamicSymbol(library, "pam_authenticate", pam.authenticate) &&
                       bindDynamicSymbol(library, "pam_strerror", pam.strerror) &&
                       bindDynamicSymbol(library, "pam_end", pam.end);
    return bound ? &pam : nullptr;
}

// Nothing when the library or one of its functions cannot be found.
const PamLibrary* pamLibrary() {
    // Thread-safe once: a static's initialisation.
    static const PamLibrary* const loaded = loadPam();
    return loaded;
}

// What the PAM conversation knows between its calls.
struct PamExchange {
    AuthenticationConversation* conversation;
    bool gaveUp = false;
};

void wipeAndFreePamResponses(pam_response* responses, int count) {
    if (!responses)
        return;
    for (int index = 0; index < count; ++index) {
        if (auto* text = responses[index].resp) {
            explicit_bzero(text, std::strlen(text));
            std::free(text);
        }
    }
    std::free(responses);
}

// Answers only the password prompt; the stack's notes are passed on, and a
// prompt that would echo what is typed (a user name, say) is refused, since
// the user is already known.
extern "C" int answerPamConversation(int count, const pam_message** messages,
                                     pam_response** responses, void* data) {
    if (count <= 0 || !messages || !responses || !data)
        return PAM_CONV_ERR;
    auto& exchange = *static_cast<PamExchange*>(data);
    auto* answers =
        static_cast<pam_response*>(std::calloc(static_cast<size_t>(count), sizeof(pam_response)));
    if (!answers)
        return PAM_BUF_ERR;
    for (int index = 0; index < count; ++index) {
        const pam_message& message = *messages[index];
        const std::string text = message.msg ? message.msg : "";
        switch (message.msg_style) {
        case PAM_PROMPT_ECHO_OFF: {
            auto secret = exchange.conversation->askSecret(text);
            if (!secret) {
                exchange.gaveUp = true;
                wipeAndFreePamResponses(answers, count);
                return PAM_CONV_ERR;
            }
            answers[index].resp = strdup(secret->c_str());
            explicit_bzero(secret->data(), secret->size());
            if (!answers[index].resp) {
                wipeAndFreePamResponses(answers, count);
                return PAM_BUF_ERR;
            }
            break;
        }
        case PAM_ERROR_MSG:
        case PAM_TEXT_INFO:
            if (!text.empty())
                exchange.conversation->tell(text);
            break;
        default:
            wipeAndFreePamResponses(answers, count);
            return PAM_CONV_ERR;
        }
    }
    *responses = answers;
    return PAM_SUCCESS;
}

} // namespace

PamAuthenticator::PamAuthenticator(std::string service, std::string user)
    : service_(std::move(service)), user_(std::move(user)) {}

std::string PamAuthenticator::currentUser() {
    const auto size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_name)
        return {};
    return found->pw_name;
}

AuthenticationOutcome PamAuthenticator::authenticate(AuthenticationConversation& conversation) {
    using Kind = AuthenticationOutcome::Kind;
    const auto user = user_.empty() ? currentUser() : user_;
    if (user.empty())
        return {Kind::unavailable, {}};
    const PamLibrary* pam = pamLibrary();
    if (pam == nullptr)
        return {Kind::unavailable, {}};
    PamExchange exchange{&conversation};
    const pam_conv talk{&answerPamConversation, &exchange};
    pam_handle_t* handle = nullptr;
    if (pam->start(service_.c_str(), user.c_str(), &talk, &handle) != PAM_SUCCESS || !handle)
        return {Kind::unavailable, {}};
    const int result = pam->authenticate(handle, 0);
    const char* reason = pam->strerror(handle, result);
    const std::string detail = reason ? reason : "";
    pam->end(handle, result);
    if (exchange.gaveUp)
        return {Kind::cancelled, {}};
    switch (result) {
    case PAM_SUCCESS:
        return {Kind::success, {}};
    case PAM_AUTH_ERR:
    case PAM_USER_UNKNOWN:
    case PAM_MAXTRIES:
    case PAM_CRED_INSUFFICIENT:
    case PAM_PERM_DENIED:
        return {Kind::rejected, {}};
    case PAM_AUTHINFO_UNAVAIL:
        return {Kind::unavailable, {}};
    default:
        return {Kind::failed, detail};
    }
}

} // namespace rz
