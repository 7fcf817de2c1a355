// The detail pane's page column over two large originals in an encrypted
// store on disk: a scanned PDF of 50 pages (a picture per page) and a
// born-digital PDF of about 10 MB (text and pictures). The preview is the
// program's own QML view in an offscreen window over the application model.
// Times, cold (nothing read or drawn before) and warm (the file already
// read), from giving the preview the document until its first page is
// drawn on screen; then scrolls through every page of both and reports the
// bytes the page cache holds and the resident memory.
//
// Usage: detail_page_bench [folder]

#include "Documents/DocumentsTypes.h"
#include "Original/OriginalDocument.h"
#include "Original/OriginalPageCache.h"
#include "Shell/ShellTypes.h"
#include "core/Preferences.h"
#include "model/AppModel.h"
#include "records/Connection.h"
#include "records/DatabaseTimestamp.h"
#include "store/Store.h"
#include "store/crypto/MemoryKEKStore.h"
#include "support/BenchApp.h"
#include "theme/IconImages.h"
#include "theme/LanguageStore.h"
#include "theme/QmlTypes.h"
#include "theme/SystemAppearance.h"
#include "theme/ThemeStore.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QRandomGenerator>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace rz::bench_app;

// A page as a scanner gives it: a grey picture of lines of "text" with
// speckles, 150 dpi.
QImage scannedPage(int number) {
    // At 150 dpi, 1240 by 1754 pixels come to 8.27 by 11.69 inches, an A4 sheet.
    QImage page(1240, 1754, QImage::Format_Grayscale8);
    page.fill(235);
    QPainter painter(&page);
    painter.setPen(QColor(60, 60, 60));
    QFont font;
    font.setPixelSize(26);
    painter.setFont(font);
    for (int line = 0; line < 48; ++line) {
        painter.drawText(120, 160 + line * 32,
                         QStringLiteral("Page %1, line %2: Lorem ipsum dolor sit amet 1,234.56 EUR")
                             .arg(number)
                             .arg(line + 1));
    }
    // The painter has to let go of the image before its pixels are set directly and before it is
    // returned.
    painter.end();
    auto* random = QRandomGenerator::global();
    // bounded(n) gives 0 to n - 1, so no speck falls outside the picture. The global generator is
    // seeded afresh in each run, so the specks and the size of the file vary slightly between
    // runs.
    for (int speck = 0; speck < 4000; ++speck) {
        page.setPixel(random->bounded(page.width()), random->bounded(page.height()),
                      qRgb(120, 120, 120));
    }
    return page;
}

// The bytes pass from the painter through the writer and the buffer into `made`, which is a
// complete PDF only once the painter has ended.
QByteArray scannedPdf(int pages) {
    QByteArray made;
    QBuffer buffer(&made);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(150);
    QPainter painter(&writer);
    for (int page = 0; page < pages; ++page) {
        // The writer starts with its first page open. A new page before the first picture would
        // put a blank sheet in front and make 51 pages of 50.
        if (page > 0) {
            writer.newPage();
        }
        painter.drawImage(QRect(0, 0, 1240, 1754), scannedPage(page + 1));
    }
    painter.end();
    return made;
}

// Text on every page and a photograph-like picture on every other one, until
// the file is about `bytes` long; `pages` tells how many it took.
QByteArray bornDigitalPdf(qsizetype bytes, int& pages) {
    QByteArray made;
    QBuffer buffer(&made);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // At 72 dpi one unit is one point, so the text lines below stand 14 points apart and the last
    // of the 50 has its baseline at 60 + 49 * 14 = 746.
    writer.setResolution(72);
    QPainter painter(&writer);
    auto* random = QRandomGenerator::global();
    QImage photo(900, 700, QImage::Format_RGB32);
    pages = 0;
    // The size is looked at before each page and counts what the writer has handed to the buffer
    // so far, so the file ends somewhat above `bytes`. The cap of 400 pages is also how far the
    // scrolling in main looks for pages.
    for (int page = 0; page < 400 && made.size() < bytes; ++page) {
        if (page > 0) {
            writer.newPage();
        }
        ++pages;
        for (int line = 0; line < 50; ++line) {
            painter.drawText(50, 60 + line * 14,
                             QStringLiteral("Item %1.%2 — consulting services, 3 h × 95.00 = "
                                            "285.00 EUR")
                                 .arg(page + 1)
                                 .arg(line + 1));
        }
        // The index starts at 0, so the first page, whose drawing is timed, carries a picture.
        if (page % 2 == 0) {
            for (int y = 0; y < photo.height(); ++y) {
                auto* row = reinterpret_cast<QRgb*>(photo.scanLine(y));
                for (int x = 0; x < photo.width(); ++x) {
                    // The random blue value in every pixel keeps the picture from compressing
                    // well, which brings the file to its size in fewer pages. The shift by `page`
                    // makes successive pictures differ in red as well.
                    row[x] = qRgb((x + page * 7) % 256, (y * 3) % 256,
                                  static_cast<int>(random->bounded(256)));
                }
            }
            painter.drawImage(QRect(50, 420, 480, 373), photo);
        }
    }
    painter.end();
    return made;
}

// The original is stored before the row that names its path, so a row is never written for a file
// that failed to store by throwing. An id of "scan-50" gives the path "originals/scan-50.pdf", and
// the same id later selects the document in the preview.
void addDocument(rz::Store& store, const std::string& id, const QByteArray& pdf, int pages) {
    const std::string path = "originals/" + id + ".pdf";
    store.writeFile(std::span(reinterpret_cast<const std::uint8_t*>(pdf.constData()),
                              static_cast<std::size_t>(pdf.size())),
                    path);
    store.writer().write([&](rz::Connection& c) {
        c.execute("INSERT INTO document (id, entity_id, kind, status, origin_kind, received_at, "
                  "doc_date, currency, original_path, original_bytes, page_count, mime, "
                  "created_at, updated_at) VALUES (?, 'atelier', 'invoice', 'needs_review', "
                  "'attachment', '2027-01-05T08:00:00Z', '2027-01-04', 'EUR', ?, ?, ?, "
                  "'application/pdf', '2027-01-05T08:00:00Z', '2027-01-05T08:00:00Z')",
                  {id, path, static_cast<std::int64_t>(pdf.size()), pages});
    });
}

// Turns the event loop until `done` holds or ten seconds pass.
template <class Done>
bool waitFor(Done done) {
    // A condition that already holds returns at once, without a turn of the event loop. The time
    // limit is checked after each turn, so a long turn can carry the wait past ten seconds.
    const auto start = Clock::now();
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (millisecondsSince(start) > 10'000) {
            return false;
        }
    }
    return true;
}

// The item of that name among the items drawn inside `item`.
QQuickItem* findItem(QQuickItem* item, const QString& name) {
    // Accepting null lets lookups be nested: when an outer item is missing, the inner search ends
    // in null too.
    if (!item) {
        return nullptr;
    }
    // The search goes depth first along the visual tree, testing a child before its descendants,
    // and the first match wins where a name occurs more than once.
    for (QQuickItem* child : item->childItems()) {
        if (child->objectName() == name) {
            return child;
        }
        if (QQuickItem* found = findItem(child, name)) {
            return found;
        }
    }
    return nullptr;
}

// Pages count from 0, so the first is "page0". The picture is looked for inside its own page's
// item, since the name "pageImage" does not tell one page from another. A page without an item in
// the list gives null.
QQuickItem* pageImage(QQuickItem* root, int page) {
    QQuickItem* list = findItem(root, QStringLiteral("previewPages"));
    return findItem(findItem(list, QStringLiteral("page%1").arg(page)),
                    QStringLiteral("pageImage"));
}

// False both for a page that has no item yet and for one whose picture is still loading, so
// callers can poll it from the moment the document is set.
bool drawn(QQuickItem* root, int page) {
    QQuickItem* image = pageImage(root, page);
    // Image.Ready
    return image && image->property("status").toInt() == 1;
}

// From giving the preview the document until its first page is on screen.
double firstPage(QQuickView& view, rz::AppModel& model, const QString& id, bool cold) {
    // Emptying the property first makes the later assignment a change even when the same document
    // was shown last. The events are processed before the clock starts, so that clearing the
    // preview is not timed.
    view.rootObject()->setProperty("documentID", QString());
    QCoreApplication::processEvents();
    // A cold start drops both the model's originals and the drawn pages. A warm one keeps whatever
    // the previous call left in them.
    if (cold) {
        model.originalCache.clear();
        rz::OriginalPageCache::shared().clear();
    }
    const auto start = Clock::now();
    view.rootObject()->setProperty("documentID", id);
    if (!waitFor([&] { return drawn(view.rootObject(), 0); })) {
        std::fprintf(stderr, "the first page of %s was not drawn (shown as \"%s\")\n",
                     qPrintable(id), qPrintable(view.rootObject()->property("kind").toString()));
        // A time is never negative, so -1 marks a page that was not drawn within the wait.
        return -1;
    }
    (void)view.grabWindow();
    // Grabbing the window renders a frame before it returns, so the time includes painting the
    // page and not just loading its picture.
    return millisecondsSince(start);
}

// Sorts its own copy and needs at least one time. Of five times it takes index 2, the third
// smallest; of an even number, the upper of the middle two.
double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    // Qt reads the platform when the application object is made, so both variables are set before
    // that. With them the program needs neither a display nor a graphics card.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    const fs::path base = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
    std::string pattern = (base / "rz-page-bench-XXXXXX").string();
    // mkdtemp replaces the X's in place, so afterwards `pattern` holds the name of the new folder.
    // It fails, for instance, when the given base folder does not exist.
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::fprintf(stderr, "usage: %s [folder]\n", argv[0]);
        return 2;
    }
    const fs::path root = pattern;
    // Qt is shown only the program's name, so it does not try to read the folder argument. It
    // keeps a reference to this count, which must live as long as the application.
    int argcQt = 1;
    QGuiApplication app(argcQt, argv);

    const rz::bench_app::Setting setting;
    rz::bench_app::installInterface(setting);
    const auto now = *rz::DatabaseTimestamp::fromRecordText("2027-01-05T08:00:00Z");
    auto store = rz::bench_app::openStore(setting, root, now);
    store->writer().write([](rz::Connection& c) {
        c.execute("INSERT INTO entity (id, name, country, base_currency, created_at) "
                  "VALUES ('atelier', 'Atelier', 'FR', 'EUR', '2025-01-01T00:00:00Z')");
    });
    const QByteArray scan = scannedPdf(50);
    int digitalPages = 0;
    const QByteArray digital = bornDigitalPdf(10'000'000, digitalPages);
    addDocument(*store, "scan-50", scan, 50);
    addDocument(*store, "digital-10mb", digital, digitalPages);
    store->setActiveEntity("atelier");
    fmt::print("scanned PDF: 50 pages, {:.1f} MB; born-digital PDF: {} pages, {:.1f} MB\n",
               scan.size() / 1e6, digitalPages, digital.size() / 1e6);

    rz::AppServices services = rz::bench_app::services(setting, now);
    // The model is declared before the view, so the view and its engine, whose image provider is
    // built on the model, are destroyed first.
    rz::AppModel model(services);
    model.setStore(store);
    model.reload();

    // The types are registered before the QML is loaded, because its imports are resolved while
    // loading.
    rz::registerQmlTypes();
    rz::registerAppModel(model);
    rz::registerShellQmlTypes();
    rz::registerDocumentsTypes();
    QQuickView view;
    view.engine()->addImportPath(QStringLiteral(RZ_SOURCE_DIR "/app"));
    view.engine()->addImageProvider(QStringLiteral("icons"),
                                    new rz::IconImages(QStringLiteral(RZ_SOURCE_DIR "/app/icons")));
    // The engine takes ownership of image providers, so nothing here deletes them.
    view.engine()->addImageProvider(QStringLiteral("original"), new rz::OriginalPageImages(model));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(520, 900);
    view.setSource(
        QUrl::fromLocalFile(QStringLiteral(RZ_SOURCE_DIR "/app/Detail/OriginalPreview.qml")));
    // A local file is loaded synchronously, so the status is already final here.
    if (view.status() != QQuickView::Ready) {
        for (const auto& error : view.errors()) {
            std::fprintf(stderr, "%s\n", qPrintable(error.toString()));
        }
        return 1;
    }
    view.show();
    // Taken with the window shown but no document given to it yet.
    const double before = residentMB();

    for (const auto& [id, label] : {std::pair{QStringLiteral("scan-50"), "50-page scan"},
                                    std::pair{QStringLiteral("digital-10mb"), "10 MB PDF"}}) {
        std::vector<double> cold;
        std::vector<double> warm;
        for (int round = 0; round < 5; ++round) {
            // Each cold start is followed at once by a warm one for the same document, so the warm
            // one finds the file just read.
            cold.push_back(firstPage(view, model, id, true));
            warm.push_back(firstPage(view, model, id, false));
        }
        fmt::print("{}: first page drawn after selection: cold {:.1f} ms, file read before "
                   "{:.1f} ms (medians of 5)\n",
                   label, median(cold), median(warm));
    }

    // Scrolls through both, a screen at a time, waiting for the pages in
    // view to be drawn.
    for (const QString& id : {QStringLiteral("scan-50"), QStringLiteral("digital-10mb")}) {
        view.rootObject()->setProperty("documentID", id);
        QQuickItem* list = nullptr;
        // The list is looked up again at each turn, since it may appear only after the document is
        // set. Once the wait succeeds, `list` is not null.
        if (!waitFor([&] {
                list = findItem(view.rootObject(), QStringLiteral("previewPages"));
                return list && drawn(view.rootObject(), 0);
            })) {
            return 1;
        }
        list->setProperty("contentY", 0);
        if (!waitFor([&] { return drawn(view.rootObject(), 0); })) {
            return 1;
        }
        const auto start = Clock::now();
        const double end = list->property("contentHeight").toDouble() - list->height();
        int pages = 0;
        // With a content height of 2000 and a view of 900, `end` is 1100: y takes 0, 900 and 1800,
        // and the list is placed at 0, 900 and 1100. The lower bound of 0 covers content shorter
        // than the view.
        for (double y = 0; y <= end + list->height(); y += list->height()) {
            list->setProperty("contentY", std::min(y, std::max(0.0, end)));
            QCoreApplication::processEvents();
            for (int page = 0; page < 400; ++page) {
                QQuickItem* image = pageImage(view.rootObject(), page);
                auto* item = image ? image->parentItem() : nullptr;
                // A page counts as in view when it overlaps the stretch from y to y + height. One
                // that merely touches an edge, such as a page starting at 900 when y is 0, is left
                // for the next step.
                if (item && item->y() < y + list->height() && item->y() + item->height() > y) {
                    waitFor([&] { return drawn(view.rootObject(), page); });
                    pages = std::max(pages, page + 1);
                }
            }
            (void)view.grabWindow();
        }
        fmt::print("scrolled through {} ({} pages) in {:.0f} ms; page cache {:.1f} MB\n",
                   qPrintable(id), pages, millisecondsSince(start),
                   rz::OriginalPageCache::shared().drawnBytes() / 1e6);
    }
    fmt::print("page cache after both: {:.1f} MB (limit {:.0f} MB); resident memory {:.0f} MB "
               "before, {:.0f} MB after\n",
               rz::OriginalPageCache::shared().drawnBytes() / 1e6,
               rz::OriginalPageCache::defaultByteLimit / 1e6, before, residentMB());
    view.close();
    std::error_code ignored;
    // The overload with an error code does not throw, so a folder that cannot be removed does not
    // fail a finished run.
    fs::remove_all(root, ignored);
    return 0;
}
