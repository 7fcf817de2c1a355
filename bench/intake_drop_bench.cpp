// Dropping many files on the window: N mixed files (printed invoices, copies
// of them, text files, payout exports, saved e-mails with an invoice
// attached) handed to the application model at once, as a drop does, over an
// encrypted store on disk. Reports:
//   - the time from the drop to the tally's toast (every file taken in, one
//     at a time, with the model reloading after each);
//   - the main thread's stalls: a 10 ms timer on it records how late each of
//     its ticks comes; every tick more than 50 ms late is counted, and the
//     longest is shown;
//   - the resident memory before, at its peak and after.
// With "pdfs" first, every dropped file is a different printed invoice, and
// the time that counts is from the drop to the last of them listed for
// review (the review queue holding them all).
//
// Usage: intake_drop_bench [file count, default 500] [folder]
//        intake_drop_bench pdfs [file count, default 100] [folder]

#include "Intake/IntakeFacet.h"
#include "core/Preferences.h"
#include "model/AppModel.h"
#include "records/Connection.h"
#include "records/DatabaseTimestamp.h"
#include "store/Store.h"
#include "store/crypto/MemoryKEKStore.h"
#include "support/BenchApp.h"
#include "support/StallMeter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTimer>
#include <cairo-pdf.h>
#include <cairo.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

std::string printedInvoice(int number) {
    std::string pdf;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(appendBytes, &pdf, 595, 842);
    cairo_t* cr = cairo_create(surface);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    const std::vector<std::string> lines = {
        fmt::format("Fournisseur {} SARL", number % 37),
        "12 rue des Arts, 75011 Paris",
        fmt::format("FACTURE N° F-2026-{:05}", number),
        "Date de facture : 28/10/2026",
        "Conception graphique du catalogue",
        fmt::format("Total HT {},00 €", 100 + number),
        fmt::format("TVA 20 % {},00 €", (100 + number) / 5),
        fmt::format("Total TTC {},00 €", (100 + number) * 6 / 5),
    };
    double y = 80;
    for (const std::string& line : lines) {
        cairo_set_font_size(cr, 12);
        cairo_move_to(cr, 60, y);
        cairo_show_text(cr, line.c_str());
        y += 24;
    }
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    return pdf;
}

std::string base64(std::string_view bytes) {
    static constexpr char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::uint32_t group = static_cast<std::uint8_t>(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            group |= static_cast<std::uint8_t>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size())
            group |= static_cast<std::uint8_t>(bytes[i + 2]);
        out += alphabet[(group >> 18) & 63];
        out += alphabet[(group >> 12) & 63];
        out += i + 1 < bytes.size() ? alphabet[(group >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? alphabet[group & 63] : '=';
        if (i % 57 == 54)
            out += "\r\n";
    }
    return out;
}

std::string savedEmail(int number) {
    return fmt::format("From: Fournisseur <factures@example.fr>\r\nTo: compta@example.fr\r\n"
                       "Subject: Facture {0}\r\nDate: Thu, 29 Oct 2026 10:00:00 +0100\r\n"
                       "Message-ID: <bench-{0}@example.fr>\r\nMIME-Version: 1.0\r\n"
                       "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\n"
                       "Content-Type: text/plain\r\n\r\nVoici la facture.\r\n--b\r\n"
                       "Content-Type: application/pdf; name=\"f{0}.pdf\"\r\n"
                       "Content-Disposition: attachment; filename=\"f{0}.pdf\"\r\n"
                       "Content-Transfer-Encoding: base64\r\n\r\n{1}\r\n--b--\r\n",
                       number, base64(printedInvoice(100000 + number)));
}

// The dropped files: of every ten, four new invoices, two copies of earlier
// ones, two text files, one payout export and one saved e-mail.
std::vector<fs::path> writeDrop(const fs::path& folder, int count, bool onlyInvoices) {
    fs::create_directories(folder);
    std::vector<fs::path> files;
    for (int i = 0; i < count; ++i) {
        const int kind = onlyInvoices ? 0 : i % 10;
        fs::path file;
        std::string bytes;
        if (kind < 4) {
            file = folder / fmt::format("invoice-{:04}.pdf", i);
            bytes = printedInvoice(i);
        } else if (kind < 6) {
            file = folder / fmt::format("copy-{:04}.pdf", i);
            // The same bytes as the invoice four files earlier.
            bytes = printedInvoice(i - 4);
        } else if (kind < 8) {
            file = folder / fmt::format("notes-{:04}.txt", i);
            bytes = "Meeting notes, nothing to book.\n";
        } else if (kind == 8) {
            file = folder / fmt::format("payouts-{:04}.csv", i);
            bytes = fmt::format("date,amount\n2026-10-01,{}.00\n", 10 + i);
        } else {
            file = folder / fmt::format("mail-{:04}.eml", i);
            bytes = savedEmail(i);
        }
        std::ofstream(file, std::ios::binary) << bytes;
        files.push_back(file);
    }
    return files;
}

} // namespace

int main(int argc, char** argv) {
    const bool onlyInvoices = argc > 1 && std::string_view(argv[1]) == "pdfs";
    if (onlyInvoices) {
        --argc;
        ++argv;
    }
    const int count = argc > 1 ? std::atoi(argv[1]) : onlyInvoices ? 100 : 500;
    std::string pattern = argc > 2 ? std::string(argv[2]) : std::string();
    if (pattern.empty()) {
        char temporary[] = "/tmp/intake-drop-bench-XXXXXX";
        if (::mkdtemp(temporary) == nullptr) {
            std::perror("mkdtemp");
            return 1;
        }
        pattern = temporary;
    }
    if (count <= 0) {
        std::fprintf(stderr, "usage: %s [file count] [folder]\n", argv[0]);
        return 2;
    }
    const fs::path root = pattern;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argcQt = 1;
    QGuiApplication app(argcQt, argv);

    const rz::bench_app::Setting setting;
    const auto now = *rz::DatabaseTimestamp::fromRecordText("2026-11-02T08:00:00Z");
    auto store = rz::bench_app::openStore(setting, root, now);
    store->writer().write([&](rz::Connection& c) {
        c.execute("INSERT INTO entity (id, name, country, base_currency, created_at) "
                  "VALUES ('atelier', 'Atelier Nord', 'FR', 'EUR', '2025-01-01T00:00:00Z')");
    });
    store->setActiveEntity("atelier");

    const auto writing = Clock::now();
    const std::vector<fs::path> files = writeDrop(root / "drop", count, onlyInvoices);
    fmt::print("{} files written in {:.1f} s\n", count, millisecondsSince(writing) / 1000);

    rz::AppServices services = rz::bench_app::services(setting, now);
    rz::AppModel model(services);
    model.setStore(store);
    model.reload();

    auto dropped = Clock::now();
    // How late each tick of a 10 ms timer on the main thread comes.
    constexpr int tick = 10;
    int stalls = 0;
    std::vector<std::string> stallsAt;
    qint64 longest = 0;
    QElapsedTimer sinceTick;
    QTimer watch;
    watch.setTimerType(Qt::PreciseTimer);
    watch.setInterval(tick);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const qint64 late = sinceTick.restart() - tick;
        longest = std::max(longest, late);
        if (late > 50) {
            ++stalls;
            stallsAt.push_back(fmt::format("{} ms late, {:.1f} s after the drop, reading {}", late,
                                           millisecondsSince(dropped) / 1000,
                                           model.busy().isEmpty()
                                               ? std::string("nothing")
                                               : model.busy().front().toStdString()));
        }
    });

    const double before = residentMB();
    double tallied = 0;
    double allListed = 0;
    QObject::connect(&model, &rz::AppModel::reviewChanged, [&] {
        if (allListed == 0 && static_cast<int>(model.review().size()) >= count) {
            allListed = millisecondsSince(dropped);
        }
    });
    QTimer::singleShot(0, [&] {
        dropped = Clock::now();
        sinceTick.start();
        watch.start();
        model.intake().addDocuments(files, false, std::nullopt);
    });
    QObject::connect(&model, &rz::AppModel::toastChanged, [&] {
        if (!model.toast().isEmpty() && model.busy().isEmpty()) {
            tallied = millisecondsSince(dropped);
            watch.stop();
            app.quit();
        }
    });
    app.exec();

    fmt::print("tally after {:.1f} s ({:.1f} ms a file): {}\n", tallied / 1000, tallied / count,
               model.toast().toStdString());
    if (onlyInvoices) {
        if (allListed > 0) {
            fmt::print("the last of {} PDFs listed for review {:.1f} s after the drop\n", count,
                       allListed / 1000);
        } else {
            fmt::print("only {} of {} PDFs listed for review\n", model.review().size(), count);
        }
    }
    fmt::print("main-thread stalls over 50 ms: {} (longest {} ms)\n", stalls, longest);
    for (const std::string& stall : stallsAt)
        fmt::print("  stall: {}\n", stall);
    fmt::print("resident memory: {:.0f} MB before, {:.0f} MB at the peak, {:.0f} MB after\n",
               before, peakResidentMB(), residentMB());
    if (model.intake().intakeReport()) {
        fmt::print("refused: {} files\n", model.intake().intakeReport()->files.size());
    }
    std::error_code error;
    if (argc <= 2)
        fs::remove_all(root, error);
    return 0;
}
