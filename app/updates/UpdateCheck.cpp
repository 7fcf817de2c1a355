/*
 * Asks the feed once and turns whatever comes of it into an UpdateOutcome with a sentence ready
 * for the user. checkForUpdates takes its steps in a fixed order (settings, request, status, a
 * quick look for RSS, parsing, comparing versions) and leaves through failedCheck at the first one
 * that fails. The helpers before it sort network errors and judge addresses. Nothing is kept
 * between calls: the gate, the settings and the time come from the caller.
 */
#include "updates/UpdateCheck.h"

#include "core/Localized.h"
#include "core/NetworkDestination.h"
#include "core/NetworkError.h"
#include "core/NetworkGate.h"
#include "updates/Appcast.h"

namespace rz {

namespace {

constexpr auto updateProblems = rawTextCases<UpdateProblem>({
    {UpdateProblem::notConfigured, "not-configured"},
    {UpdateProblem::refused, "refused"},
    {UpdateProblem::offline, "offline"},
    {UpdateProblem::unreachable, "unreachable"},
    {UpdateProblem::httpError, "http-error"},
    {UpdateProblem::notAFeed, "not-a-feed"},
});

// Leaves version and link empty, so a failed outcome carries only its reason and its sentence.
UpdateOutcome failedCheck(UpdateProblem problem, std::string message) {
    UpdateOutcome outcome;
    outcome.kind = UpdateOutcome::Kind::failed;
    outcome.problem = problem;
    outcome.message = std::move(message);
    return outcome;
}

// The scheme and host of an address with a "/" after them ("https://host/").
std::string siteRoot(std::string_view url) {
    const auto scheme = url.find("://");
    if (scheme == std::string_view::npos) {
        return {};
    }
    // Starting at scheme + 3 passes the slashes of "://"; a search from scheme itself would stop
    // at the first of them and give "https:/". With no path, query or fragment the search gives
    // npos, and substr then keeps the whole address.
    const auto path = url.find_first_of("/?#", scheme + 3);
    return std::string(url.substr(0, path)) + "/";
}

bool isWebAddress(std::string_view text) {
    const auto lower = lowercasedHost(text.substr(0, 8));
    return (lower.starts_with("https://") || lower.starts_with("http://")) &&
           text.find_first_of(" \t\r\n") == std::string_view::npos;
}

// An answer over the size limit doesn't come here: checkForUpdates handles that case first, since
// the server was reached.
UpdateOutcome failureOf(const NetworkError& error, const std::string& host) {
    if (error.errorCase() == NetworkError::Case::cannotResolve) {
        return failedCheck(UpdateProblem::offline,
                           L("This computer isn't connected to the internet. Check for updates "
                             "again once it is."));
    }
    return failedCheck(UpdateProblem::unreachable,
                       L("Couldn't reach %@. Check this computer's connection, or try again in a "
                         "few minutes.",
                         {host}));
}

} // namespace

RZ_RAW_TEXT_CASES(UpdateProblem, updateProblems);

std::string UpdateSettings::downloadPage() const {
    return website.empty() ? siteRoot(feedUrl) : website;
}

UpdateOutcome checkForUpdates(NetworkGate& gate, const UpdateSettings& settings, Instant now,
                              bool userInitiated, std::chrono::milliseconds timeout) {
    // Comes before the gate is asked, so no request is made, and Updates::start doesn't count this
    // outcome as a check made.
    if (settings.feedUrl.empty()) {
        return failedCheck(UpdateProblem::notConfigured,
                           L("This copy of Rizozazez Zudur was built without an address for "
                             "updates, so it can't check for them. Look for new versions where "
                             "you got it."));
    }
    const std::string host =
        NetworkDestination::fromUrl(NetworkPurpose::updates, settings.feedUrl).host;
    // When no host can be read from the feed's address, the sentences name the whole address
    // rather than leave a gap.
    const std::string shownHost = host.empty() ? settings.feedUrl : host;
    const std::string page = settings.downloadPage();

    HttpRequest request;
    request.url = settings.feedUrl;
    request.headers = {{"Accept", "application/rss+xml, application/xml;q=0.9, */*;q=0.1"},
                       {"Cache-Control", "no-cache"}};
    request.timeout = timeout;
    request.totalTimeout = timeout;
    request.bodyLimit = updateFeedLimit;

    HttpReply reply;
    // Each handler keeps a different reason: a refusal brings its own sentence, a network error is
    // sorted by its case, and any other standard exception reads as unreachable. std::exception
    // stays last, as it would otherwise take whatever derives from it.
    try {
        reply = gate.data(request, NetworkPurpose::updates, std::nullopt, userInitiated, now);
    } catch (const NetworkRefused& refused) {
        return failedCheck(UpdateProblem::refused, refused.description());
    } catch (const NetworkError& error) {
        if (error.errorCase() == NetworkError::Case::responseTooLarge) {
            return failedCheck(UpdateProblem::notAFeed,
                               L("The update server (%@) sent far more than an update list. Try "
                                 "again later, or download the latest version from %@.",
                                 {shownHost, page}));
        }
        return failureOf(error, shownHost);
    } catch (const std::exception&) {
        return failedCheck(UpdateProblem::unreachable,
                           L("Couldn't reach %@. Check this computer's connection, or try again "
                             "in a few minutes.",
                             {shownHost}));
    }

    // Even another success status, such as 204, ends here, before the body is looked at.
    if (reply.response.statusCode != 200) {
        return failedCheck(
            UpdateProblem::httpError,
            L("The update server (%@) answered with an error (HTTP %lld). Try "
              "again later, or download the latest version from %@.",
              {shownHost, LocalizedArgument::ungrouped(reply.response.statusCode), page}));
    }
    const auto notAFeed = [&] {
        return failedCheck(UpdateProblem::notAFeed,
                           L("The update server (%@) didn't send an update list. Try again later, "
                             "or download the latest version from %@.",
                             {shownHost, page}));
    };
    // Turns away a web page or other text before the parser sees it. The match is case-sensitive
    // and must lie wholly inside the probe: with 4096 bytes, "<rss" can start at offset 4092 at
    // the latest. A shorter body is searched whole.
    const std::string_view start = std::string_view(reply.body).substr(0, updateFeedProbeBytes);
    if (start.find("<rss") == std::string_view::npos) {
        return notAFeed();
    }
    const auto feed = Appcast::read(reply.body);
    const auto newest = feed ? feed->newest() : std::nullopt;
    if (!newest) {
        return notAFeed();
    }

    UpdateOutcome outcome;
    outcome.version = newest->version;
    // A feed behind this build also counts as current: with 1.2 in the feed and 1.3 running, the
    // sentence names 1.3 while outcome.version holds the feed's 1.2.
    if (compareVersions(newest->version, settings.currentVersion) <= 0) {
        outcome.kind = UpdateOutcome::Kind::current;
        outcome.message = L("Rizozazez Zudur %@ is the latest version.", {settings.currentVersion});
        return outcome;
    }
    // Only a web page is offered: the feed never names anything to open or run.
    if (isWebAddress(newest->link)) {
        // The release's own link goes first, then the feed's, then the page from the build's
        // settings. An empty link fails isWebAddress and so falls through to the next.
        outcome.link = newest->link;
    } else if (isWebAddress(feed->link)) {
        outcome.link = feed->link;
    } else {
        outcome.link = page;
    }
    outcome.kind = UpdateOutcome::Kind::newer;
    outcome.message = L("Rizozazez Zudur %@ is available (you have %@). Download it from %@.",
                        {newest->version, settings.currentVersion, outcome.link});
    return outcome;
}

} // namespace rz
