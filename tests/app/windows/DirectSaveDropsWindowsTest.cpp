#include "Intake/IntakeFacet.h"
#include "ProgramWindows.h"
#include "Shell/DirectSaveDrops.h"
#include "intake/MessageFiles.h"
#include "intake/PrintedInvoices.h"
#include "support/TemporaryFolder.h"

#include <QTest>
#include <QUrl>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <xcb/xcb.h>

namespace rz {
namespace main_window_screenshots_test {
namespace {

namespace fs = std::filesystem;

// A mail program dragging a message out, as another X client: its own
// connection and window, the proposed name in its "XdndDirectSave0"
// property, the XDND exchange with the program's window, and the file
// written (or not) when the drop asks for it.
class DirectSaveSender {
public:
    // What the sender does when asked to save: write the message and say
    // "S", say "E" without writing, or never answer at all.
    enum class Answer { save, error, silence };

    DirectSaveSender() : connection_(xcb_connect(nullptr, nullptr)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        window_ = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        for (const char* name :
             {"XdndEnter", "XdndPosition", "XdndStatus", "XdndDrop", "XdndFinished",
              "XdndSelection", "XdndActionCopy", "XdndDirectSave0", "text/plain", "STRING"}) {
            xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
                connection_,
                xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)),
                                name),
                nullptr);
            atoms_[name] = reply->atom;
            std::free(reply);
        }
    }
    ~DirectSaveSender() { xcb_disconnect(connection_); }

    // Drags the message named `proposed` onto `target` and drops it there;
    // returns once the drop has asked for it (or, for silence, once it was
    // dropped).
    void dropOn(xcb_window_t target, const std::string& proposed) {
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, atom("XdndDirectSave0"),
                            atom("text/plain"), 8, static_cast<std::uint32_t>(proposed.size()),
                            proposed.data());
        xcb_set_selection_owner(connection_, window_, atom("XdndSelection"), XCB_CURRENT_TIME);
        send(target, "XdndEnter", {window_, 5u << 24, atom("XdndDirectSave0"), 0, 0});
        send(target, "XdndPosition",
             {window_, 0, (200u << 16) | 200u, XCB_CURRENT_TIME, atom("XdndActionCopy")});
        const auto status = waitFor(XCB_CLIENT_MESSAGE, "XdndStatus");
        ASSERT_TRUE(status);
        EXPECT_EQ(status->data.data32[1] & 1, 1u) << "the window takes the drag";
        send(target, "XdndDrop", {window_, 0, XCB_CURRENT_TIME, 0, 0});
    }

    // Waits for the drop's request to save, and answers it; the URL the
    // drop gave, none when it never asked.
    std::optional<std::string> answer(Answer how, const std::string& message) {
        std::optional<xcb_selection_request_event_t> request;
        const bool asked = QTest::qWaitFor(
            [&] {
                while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                    if ((event->response_type & 0x7f) == XCB_SELECTION_REQUEST) {
                        request = *reinterpret_cast<xcb_selection_request_event_t*>(event);
                    }
                    std::free(event);
                }
                return request.has_value();
            },
            20'000);
        if (!asked || request->target != atom("XdndDirectSave0")) {
            return std::nullopt;
        }
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection_,
            xcb_get_property(connection_, 0, window_, atom("XdndDirectSave0"),
                             XCB_GET_PROPERTY_TYPE_ANY, 0, 4096),
            nullptr);
        const std::string url(static_cast<const char*>(xcb_get_property_value(reply)),
                              static_cast<std::size_t>(xcb_get_property_value_length(reply)));
        std::free(reply);
        if (how == Answer::silence) {
            return url;
        }
        if (how == Answer::save) {
            std::ofstream(QUrl(QString::fromStdString(url)).path().toStdString(), std::ios::binary)
                << message;
        }
        const char* said = how == Answer::save ? "S" : "E";
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request->requestor,
                            request->property, atom("STRING"), 8, 1, said);
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.requestor = request->requestor;
        notify.selection = request->selection;
        notify.target = request->target;
        notify.property = request->property;
        notify.time = request->time;
        xcb_send_event(connection_, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&notify));
        xcb_flush(connection_);
        return url;
    }

    // The drop's last word: whether it took the saved file.
    std::optional<bool> finished() {
        const auto message = waitFor(XCB_CLIENT_MESSAGE, "XdndFinished");
        if (!message) {
            return std::nullopt;
        }
        return (message->data.data32[1] & 1) != 0;
    }

private:
    xcb_atom_t atom(const char* name) { return atoms_.at(name); }

    void send(xcb_window_t to, const char* type, std::array<std::uint32_t, 5> data) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = to;
        event.type = atom(type);
        std::copy(data.begin(), data.end(), event.data.data32);
        xcb_send_event(connection_, 0, to, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(connection_);
    }

    std::optional<xcb_client_message_event_t> waitFor(std::uint8_t kind, const char* type) {
        std::optional<xcb_client_message_event_t> found;
        // A message that never came is told by `found` left empty.
        static_cast<void>(QTest::qWaitFor(
            [&] {
                while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                    const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
                    if ((event->response_type & 0x7f) == kind && message->type == atom(type)) {
                        found = *message;
                    }
                    std::free(event);
                }
                return found.has_value();
            },
            20'000));
        return found;
    }

    xcb_connection_t* connection_;
    xcb_window_t window_ = XCB_WINDOW_NONE;
    std::map<std::string, xcb_atom_t> atoms_;
};

std::string receiptMessage() {
    return message_files::mixed(
        message_files::head("Votre facture", "<drop-1@atelier>"),
        {message_files::textPart("Bonjour, voici la facture."),
         message_files::filePart(
             "application/pdf", "F-0501.pdf",
             pipeline_fixture::printedPdf(pipeline_fixture::invoiceLines("F-2026-0501")))});
}

} // namespace

// A message dragged out of a mail program lands in the drop inbox under the
// name the sender proposed, made safe, and is read; a sender that reports an
// error or never answers leaves the toast that says what to do instead.
TEST(DirectSaveDropWindows, AMessageDraggedOutOfAMailProgramIsRead) {
    ASSERT_NE(mainWindow(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindow()));
    AppModel& model = windows->sample->model;
    testing::TemporaryFolder temporary;
    model.intake().dropInboxRoot = temporary.path() / "drops";
    model.intake().dropPatience = std::chrono::milliseconds(300);
    const auto drops = DirectSaveDrops::install(*mainWindow(), model);
    ASSERT_TRUE(drops);
    const auto target = static_cast<xcb_window_t>(mainWindow()->winId());
    const std::string nothing =
        "Nothing arrived from the drop. Save the email as a file, then drop the file.";

    const struct {
        DirectSaveSender::Answer answer;
        bool taken;
    } cases[] = {
        {DirectSaveSender::Answer::save, true},
        {DirectSaveSender::Answer::error, false},
        {DirectSaveSender::Answer::silence, false},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(static_cast<int>(one.answer));
        model.setToast({});
        DirectSaveSender sender;
        sender.dropOn(target, "../Re: invoice/\x01.F-0501 March.eml");
        const auto url = sender.answer(one.answer, receiptMessage());
        ASSERT_TRUE(url);
        const fs::path saved = QUrl(QString::fromStdString(*url)).path().toStdString();
        EXPECT_EQ(saved.filename(), "F-0501 March.eml");
        EXPECT_EQ(saved.parent_path().parent_path(), model.intake().dropInboxRoot);
        EXPECT_TRUE(model.busy().contains(QString::fromUtf8("\u00B7Receiving 1 dropped items…")));
        // A sender left unanswered hears that the drop is over once it is
        // no longer waited for.
        EXPECT_EQ(sender.finished(), one.taken);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !model.toast().isEmpty() && model.busy().isEmpty(); }, 120'000));
        if (one.taken) {
            EXPECT_TRUE(model.toast().startsWith(QStringLiteral("Added 1 document to review")))
                << model.toast().toStdString();
        } else {
            EXPECT_EQ(model.toast().toStdString(), nothing);
        }
        EXPECT_TRUE(fs::is_empty(model.intake().dropInboxRoot));
    }
    model.intake().dropInboxRoot.clear();
    model.intake().dropPatience = DroppedFiles::promisePatience;
}

} // namespace main_window_screenshots_test
} // namespace rz
