// The web engine side of the renderer: Qt WebEngine, used only here.
//
// The engine lives on the thread of the Qt application's event loop. A render
// builds its page and composes its pages on the calling (worker) thread; only
// loading, measuring and printing are posted to the engine's thread, as one
// job that goes from stage to stage through the engine's callbacks, each stage
// under its own timer. The caller waits for the job's outcome with an overall
// limit, so a stuck engine never holds a worker for good.
#include "mailrender/WebEmailRenderer.h"

#include "core/Localized.h"
#include "mail/EmailRenderError.h"

#include <QApplication>
#include <QBuffer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageRanges>
#include <QPageSize>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <unistd.h>

namespace rz {
namespace {

using Images = std::map<std::string, RenderableEmail::Image>;

// The page is served under a scheme of its own: a page given as a data
// address (QWebEnginePage::setHtml) cannot pass 2 MB, which an e-mail with its
// images built in easily does.
constexpr char pageScheme[] = "rz-email";
const QUrl& pageUrl() {
    static const QUrl url(QStringLiteral("rz-email:page"));
    return url;
}

// Chromium counts 96 CSS pixels to the inch when it prints; a view point is
// one CSS pixel.
constexpr double printedPointsPerViewPoint = 72.0 / 96.0;
// At most this much of an e-mail's height is printed.
constexpr double longestHeight = 60000;

// The outcome of one render, shared by the waiting caller and the engine's job.
struct Outcome {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    QByteArray pdf;
    std::optional<EmailRenderError> error;
    // Set by a caller that stopped waiting; the job then ends at its next step.
    std::atomic<bool> abandoned = false;

    void finish(QByteArray printed, std::optional<EmailRenderError> failure) {
        {
            const std::lock_guard lock(mutex);
            if (done) {
                return;
            }
            done = true;
            pdf = std::move(printed);
            error = std::move(failure);
        }
        finished.notify_all();
    }
};

// Serves the one page of a render and nothing else.
class PageServer : public QWebEngineUrlSchemeHandler {
public:
    PageServer(QByteArray html, QObject* parent)
        : QWebEngineUrlSchemeHandler(parent), html_(std::move(html)) {}

    void requestStarted(QWebEngineUrlRequestJob* job) override {
        if (job->requestUrl() != pageUrl()) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        auto* body = new QBuffer(job);
        body->setData(html_);
        job->reply(QByteArrayLiteral("text/html;charset=utf-8"), body);
    }

private:
    QByteArray html_;
};

// Refuses every load except the page itself and the message's own images.
class LoadGuard : public QWebEngineUrlRequestInterceptor {
public:
    LoadGuard(const Images& images, QObject* parent) : QWebEngineUrlRequestInterceptor(parent) {
        for (const auto& entry : images) {
            contentIDs_.push_back(QString::fromStdString(entry.first));
        }
    }

    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        const QUrl url = info.requestUrl();
        if (url == pageUrl() &&
            info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame) {
            return;
        }
        if (url.scheme() == QLatin1String("cid")) {
            QString id = QUrl::fromPercentEncoding(url.path().toUtf8());
            while (id.startsWith(u'<')) {
                id.remove(0, 1);
            }
            while (id.endsWith(u'>')) {
                id.chop(1);
            }
            for (const QString& known : contentIDs_) {
                if (known.compare(id, Qt::CaseInsensitive) == 0) {
                    return;
                }
            }
        }
        info.block(true);
    }

private:
    std::vector<QString> contentIDs_;
};

// Allows the first load of the page and no navigation after it: a link, a
// refresh, a redirect or a form never leaves the page.
class EmailPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        if (!loaded_ && isMainFrame && type == NavigationTypeTyped && url == pageUrl()) {
            loaded_ = true;
            return true;
        }
        return false;
    }

private:
    bool loaded_ = false;
};

void configure(QWebEngineSettings* settings) {
    using S = QWebEngineSettings;
    for (const auto attribute : {S::JavascriptEnabled,
                                 S::JavascriptCanOpenWindows,
                                 S::JavascriptCanAccessClipboard,
                                 S::JavascriptCanPaste,
                                 S::LocalStorageEnabled,
                                 S::LocalContentCanAccessRemoteUrls,
                                 S::LocalContentCanAccessFileUrls,
                                 S::PluginsEnabled,
                                 S::WebGLEnabled,
                                 S::Accelerated2dCanvasEnabled,
                                 S::HyperlinkAuditingEnabled,
                                 S::DnsPrefetchEnabled,
                                 S::FullScreenSupportEnabled,
                                 S::ScreenCaptureEnabled,
                                 S::NavigateOnDropEnabled,
                                 S::PdfViewerEnabled,
                                 S::ShowScrollBars,
                                 S::AutoLoadIconsForPage,
                                 S::SpatialNavigationEnabled,
                                 S::FocusOnNavigationEnabled}) {
        settings->setAttribute(attribute, false);
    }
    settings->setAttribute(S::PlaybackRequiresUserGesture, true);
    settings->setAttribute(S::PrintElementBackgrounds, true);
    settings->setAttribute(S::AutoLoadImages, true);
}

// Tells the engine's host that a page has been made and taken down.
void takenDown();

// One render on the engine's thread: load, measure, print, each under a timer.
class RenderJob : public QObject {
public:
    RenderJob(std::shared_ptr<Outcome> outcome, QByteArray html, const Images& images,
              double viewWidth, double timeout, WebEmailRenderer::Page paper)
        : outcome_(std::move(outcome)), viewWidth_(viewWidth),
          stageMilliseconds_(static_cast<int>(std::clamp(timeout * 1000.0, 0.0, 3'600'000.0))),
          paper_(paper) {
        profile_ = new QWebEngineProfile(); // no storage name: nothing is kept
        profile_->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        profile_->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        profile_->setSpellCheckEnabled(false);
        profile_->setUrlRequestInterceptor(new LoadGuard(images, profile_));
        profile_->installUrlSchemeHandler(pageScheme, new PageServer(std::move(html), profile_));
        page_ = new EmailPage(profile_);
        configure(page_->settings());
        view_ = new QWebEngineView();
        view_->setAttribute(Qt::WA_DontShowOnScreen);
        view_->setPage(page_);
        view_->resize(static_cast<int>(std::lround(viewWidth_)), 1000);
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, this,
                         [this] { end({}, EmailRenderError::timedOut()); });
        QObject::connect(page_, &QWebEnginePage::loadFinished, this,
                         [this](bool ok) { loaded(ok); });
        QObject::connect(page_, &QWebEnginePage::renderProcessTerminated, this, [this] {
            end({}, EmailRenderError::loadFailed(L("the page's renderer stopped")));
        });
    }

    // The jobs under way, on the engine's thread.
    static std::set<RenderJob*>& live() {
        static std::set<RenderJob*> jobs;
        return jobs;
    }

    // Ends a job that is still under way, as when the process ends.
    void abandon() { end({}, EmailRenderError::timedOut()); }

    void start() {
        live().insert(this);
        view_->show();
        timer_.start(stageMilliseconds_);
        page_->load(pageUrl());
    }

private:
    void loaded(bool ok) {
        // Only the page's own load counts: a navigation it tries later (a
        // refresh) is cancelled, and its failed load changes nothing.
        if (ended_ || settled_) {
            return;
        }
        settled_ = true;
        if (!ok) {
            end({}, EmailRenderError::loadFailed(L("the page did not load")));
            return;
        }
        if (outcome_->abandoned) {
            end({}, EmailRenderError::timedOut());
            return;
        }
        timer_.start(stageMilliseconds_);
        // Page script is off; the measuring script runs in a world of its own.
        page_->runJavaScript(
            QStringLiteral("(function(){var h=Math.max(document.documentElement.scrollHeight,"
                           "document.body?document.body.scrollHeight:0);"
                           "return JSON.stringify({h:h});})()"),
            QWebEngineScript::ApplicationWorld,
            [self = QPointer<RenderJob>(this)](const QVariant& result) {
                if (self) {
                    self->measured(result);
                }
            });
    }

    void measured(const QVariant& result) {
        if (ended_) {
            return;
        }
        const QJsonDocument json = QJsonDocument::fromJson(result.toString().toUtf8());
        const double height = json.object().value(QStringLiteral("h")).toDouble(0);
        if (!(height > 0) || !std::isfinite(height)) {
            end({}, EmailRenderError::empty());
            return;
        }
        if (outcome_->abandoned) {
            end({}, EmailRenderError::timedOut());
            return;
        }
        // One printed page is one slice: as much of the view as fills the
        // paper's content area at the view's width.
        const double slice = paper_.contentHeight() * viewWidth_ / paper_.contentWidth();
        const QPageSize size(
            QSizeF(viewWidth_ * printedPointsPerViewPoint, slice * printedPointsPerViewPoint),
            QPageSize::Point, QString(), QPageSize::ExactMatch);
        QPageRanges ranges;
        if (height > longestHeight) {
            ranges.addRange(1, static_cast<int>(std::ceil(longestHeight / slice)));
        }
        timer_.start(stageMilliseconds_);
        page_->printToPdf(
            [self = QPointer<RenderJob>(this)](const QByteArray& pdf) {
                if (self) {
                    self->printed(pdf);
                }
            },
            QPageLayout(size, QPageLayout::Portrait, QMarginsF()), ranges);
    }

    void printed(const QByteArray& pdf) {
        if (ended_) {
            return;
        }
        if (pdf.isEmpty()) {
            end({}, EmailRenderError::loadFailed(L("the page could not be printed")));
            return;
        }
        end(pdf, std::nullopt);
    }

    // Takes the view, page and profile down, in that order (a page must go
    // before its profile), from the event loop rather than from inside one of
    // the page's own callbacks, and then reports the outcome once. The
    // teardown is queued before the caller can hear of the outcome, so it runs
    // before anything the caller queues next (the application's end included).
    void end(QByteArray pdf, std::optional<EmailRenderError> error) {
        if (ended_) {
            return;
        }
        ended_ = true;
        live().erase(this);
        timer_.stop();
        QObject::disconnect(page_, nullptr, this, nullptr);
        page_->triggerAction(QWebEnginePage::Stop);
        QMetaObject::invokeMethod(
            this,
            [this] {
                delete view_;
                delete page_;
                delete profile_;
                delete this;
                takenDown();
            },
            Qt::QueuedConnection);
        outcome_->finish(std::move(pdf), std::move(error));
    }

    std::shared_ptr<Outcome> outcome_;
    double viewWidth_;
    int stageMilliseconds_;
    WebEmailRenderer::Page paper_;
    QWebEngineProfile* profile_ = nullptr;
    EmailPage* page_ = nullptr;
    QWebEngineView* view_ = nullptr;
    QTimer timer_;
    bool settled_ = false;
    bool ended_ = false;
};

bool sandboxDisabled() {
    const char* disabled = std::getenv("QTWEBENGINE_DISABLE_SANDBOX");
    const char* flags = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS");
    return (disabled && std::strcmp(disabled, "1") == 0) ||
           (flags && std::strstr(flags, "--no-sandbox") != nullptr);
}

// The Qt application the engine runs in: the process's own when it has one,
// else an offscreen one on a thread of ours that lasts until the process ends.
class EngineHost {
public:
    // Never destroyed: the engine's thread is stopped by an exit handler.
    static EngineHost& shared() {
        static EngineHost* host = new EngineHost();
        return *host;
    }

    // An object on the engine's thread to post jobs to. Throws EmailRenderError.
    QObject* context(std::chrono::milliseconds startLimit) {
        // The web engine's renderer refuses to start as root with its sandbox
        // on and takes the whole process down; refuse the render instead.
        // Someone who runs this as root turns the sandbox off on purpose.
        if (geteuid() == 0 && !sandboxDisabled()) {
            throw EmailRenderError::loadFailed(
                L("the web engine won't run as the administrator with its sandbox on"));
        }
        std::call_once(started_, [&] { start(startLimit); });
        QCoreApplication* application = QCoreApplication::instance();
        if (!application || !ready_) {
            throw EmailRenderError::loadFailed(L("the web engine did not start"));
        }
        if (!qobject_cast<QApplication*>(application) ||
            QWebEngineUrlScheme::schemeByName(pageScheme).name().isEmpty()) {
            throw EmailRenderError::loadFailed(
                L("the e-mail renderer was not set up when the application started"));
        }
        if (QThread::currentThread() == application->thread()) {
            throw EmailRenderError::loadFailed(
                L("the e-mail renderer was called on the interface thread"));
        }
        return application;
    }

private:
    void start(std::chrono::milliseconds limit) {
        if (QCoreApplication::instance()) {
            ready_ = true;
            return;
        }
        ownApplication_ = true;
        auto running = std::make_shared<std::promise<void>>();
        auto started = running->get_future();
        std::thread([running] {
            WebEmailRenderer::prepareApplication();
            static char name[] = "rizozazez-email-renderer";
            static char platformOption[] = "-platform";
            static char platform[] = "offscreen";
            static char* arguments[] = {name, platformOption, platform, nullptr};
            static int count = 3;
            // Never destroyed: the application's teardown, at the end of the
            // process, would meet static objects of Qt's that are already gone.
            auto* application = new QApplication(count, arguments);
            application->setQuitOnLastWindowClosed(false);
            warmUp();
            running->set_value();
            application->exec();
            parked().set_value();
            // The loop has ended because the process is ending: nothing of Qt's
            // may run on this thread again.
            while (true) {
                pause();
            }
        }).detach();
        ready_ = started.wait_for(limit) == std::future_status::ready;
        if (ready_) {
            std::atexit(stopEngine);
        }
    }

public:
    // Exit handlers run in the reverse order of their registration, each
    // before the destruction of the static objects made before it. The engine
    // makes some of Qt's static objects only with its first page, so the
    // handler is registered again once a first page has been taken down.
    void stopAgainAtExit() {
        if (ready_ && ownApplication_) {
            std::call_once(registeredAgain_, [] { std::atexit(stopEngine); });
        }
    }

private:
    // One small page made, laid out, printed and taken down before the first
    // render: the web engine starts, and Qt makes the static objects that
    // every later page uses, before the exit handler is registered.
    static void warmUp() {
        auto outcome = std::make_shared<Outcome>();
        (new RenderJob(outcome, QByteArrayLiteral("<p>start</p>"), {}, 680, 30,
                       WebEmailRenderer::page(RenderableEmail::Paper::a4)))
            ->start();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        const auto finished = [&] {
            const std::lock_guard lock(outcome->mutex);
            return outcome->done;
        };
        while (!finished() && std::chrono::steady_clock::now() < deadline) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
                                            100);
        }
        // The page's teardown and the engine's own deferred deletions.
        for (int round = 0; round < 10; ++round) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    static std::promise<void>& parked() {
        static auto* promise = new std::promise<void>();
        return *promise;
    }

    // At the end of the process: renders still under way end (their callers
    // hear of it), and the engine's loop stops before static objects go.
    static void stopEngine() {
        static std::atomic<bool> stopping = false;
        if (stopping.exchange(true)) {
            return;
        }
        auto stopped = parked().get_future();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [] {
                const std::set<RenderJob*> jobs = RenderJob::live();
                for (RenderJob* job : jobs) {
                    job->abandon();
                }
                QCoreApplication::exit(0);
            },
            Qt::QueuedConnection);
        stopped.wait_for(std::chrono::seconds(5));
    }

    std::once_flag started_;
    std::once_flag registeredAgain_;
    // Written by the first caller, read on the engine's thread too.
    std::atomic<bool> ready_ = false;
    std::atomic<bool> ownApplication_ = false;
};

void takenDown() {
    EngineHost::shared().stopAgainAtExit();
}

} // namespace

void WebEmailRenderer::prepareApplication() {
    if (QWebEngineUrlScheme::schemeByName(pageScheme).name().isEmpty()) {
        QWebEngineUrlScheme scheme(pageScheme);
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
        scheme.setFlags(QWebEngineUrlScheme::NoAccessAllowed);
        QWebEngineUrlScheme::registerScheme(scheme);
    }
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Every request the engine might still make goes to a proxy that is not
    // there, loopback addresses included. The request guard refuses loads one
    // by one; this holds for a request it never sees, as while a page is taken
    // down. The engine reads these switches when it starts; the last one of a
    // name counts.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    flags += " --proxy-server=http://127.0.0.1:1 --proxy-bypass-list=<-loopback>";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}

std::vector<std::uint8_t> WebEmailRenderer::render(const RenderableEmail& email) const {
    return renderPage(document(email), email.paper, email.images);
}

std::vector<std::uint8_t> WebEmailRenderer::renderPage(const std::string& html,
                                                       RenderableEmail::Paper paper,
                                                       const Images& images) const {
    const auto stage = std::chrono::milliseconds(
        static_cast<std::int64_t>(std::clamp(timeout * 1000.0, 0.0, 3'600'000.0)));
    QObject* engine = EngineHost::shared().context(std::chrono::seconds(30));
    auto outcome = std::make_shared<Outcome>();
    const Page geometry = page(paper);
    QMetaObject::invokeMethod(
        engine,
        [outcome, html = QByteArray::fromStdString(html), images, width = viewWidth,
         seconds = timeout, geometry]() mutable {
            (new RenderJob(outcome, std::move(html), images, width, seconds, geometry))->start();
        },
        Qt::QueuedConnection);

    // Three stages under their own limits, and time for the engine to start
    // its first page.
    std::unique_lock lock(outcome->mutex);
    if (!outcome->finished.wait_for(lock, 3 * stage + std::chrono::seconds(10),
                                    [&] { return outcome->done; })) {
        outcome->abandoned = true;
        throw EmailRenderError::timedOut();
    }
    if (outcome->error) {
        throw *outcome->error;
    }
    const QByteArray printed = std::move(outcome->pdf);
    lock.unlock();
    return compose({reinterpret_cast<const std::uint8_t*>(printed.constData()),
                    static_cast<std::size_t>(printed.size())},
                   geometry);
}

} // namespace rz
