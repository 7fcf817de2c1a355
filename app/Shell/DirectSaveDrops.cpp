/*
 * Answers X11 drags that offer to save a file on request, working as a native event filter on one
 * window. An enter message opens the drag record, and later messages count only when they come
 * from the same source window. The drop builds a promise whose callback writes a URL into the
 * source's property and then requests the drag selection. The reply comes later as a selection
 * event, which closes the drag for the sender first and then settles the promise. One drag is held
 * at a time, and a numbered timer closes it if no reply comes.
 */
#include "Shell/DirectSaveDrops.h"

#include "Intake/IntakeFacet.h"
#include "model/AppModel.h"
#include "sources/DroppedFiles.h"

#include <QGuiApplication>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace rz {
namespace {

// The order must match the members of Atoms, which the constructor fills by index: a name inserted
// here alone would shift each id after it.
constexpr std::array<const char*, 12> atomNames = {
    "XdndEnter",     "XdndPosition",  "XdndStatus",      "XdndLeave",
    "XdndDrop",      "XdndFinished",  "XdndSelection",   "XdndTypeList",
    "XdndActionCopy", "XdndDirectSave0", "text/plain",   "text/uri-list"};

// The longest proposed name or answer read from another program: names are
// cut to 255 bytes anyway, and a longer property is not worth the memory.
constexpr std::uint32_t longestProperty = 4096;

// A property of `window` as bytes (8-bit) or 32-bit values, read in one go;
// none when it is missing. `remove` deletes it once read.
std::optional<std::vector<std::uint8_t>> property(xcb_connection_t* connection,
                                                  xcb_window_t window, xcb_atom_t name,
                                                  bool remove) {
    // The length is counted in 32-bit units, so 4096 / 4 asks for at most 1024 units, or 4096
    // bytes.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, remove ? 1 : 0, window, name, XCB_GET_PROPERTY_TYPE_ANY, 0,
                         longestProperty / 4),
        nullptr);
    if (!reply) {
        return std::nullopt;
    }
    std::optional<std::vector<std::uint8_t>> bytes;
    // A missing property still brings a reply, with no type. An existing but empty one gives an
    // empty vector instead of none, and callers can tell the two apart.
    if (reply->type != XCB_ATOM_NONE) {
        const auto* data = static_cast<const std::uint8_t*>(xcb_get_property_value(reply));
        bytes.emplace(data, data + xcb_get_property_value_length(reply));
    }
    // The reply belongs to the caller and holds the value itself, so it is freed after the bytes
    // are copied.
    std::free(reply);
    return bytes;
}

std::string hostName() {
    std::array<char, 256> name{};
    // One byte less than the zero-filled array is offered, so even a cut name ends in a zero.
    if (::gethostname(name.data(), name.size() - 1) != 0) {
        return "localhost";
    }
    return name.data();
}

} // namespace

struct DirectSaveDrops::Atoms {
    xcb_atom_t enter, position, status, leave, drop, finished, selection, typeList, copy,
        directSave, textPlain, uriList;
};

// The direct-save drag under way, from its XdndEnter on.
struct DirectSaveDrops::Drag {
    xcb_window_t source = XCB_WINDOW_NONE;
    std::uint64_t number = 0;
    // Empty until the drop; answered() settles it.
    std::shared_ptr<DirectSavePromise> promise;
    // Set once the sender was asked to save: after that its answer is awaited.
    std::shared_ptr<bool> asked = std::make_shared<bool>(false);
};

DirectSaveDrops::DirectSaveDrops(xcb_connection_t* connection, QWindow& window, Take take,
                                 Patience patience)
    : connection_(connection), window_(&window), take_(std::move(take)),
      patience_(std::move(patience)), timers_(std::make_unique<QObject>()),
      atoms_(std::make_unique<Atoms>()) {
    // All requests go out before the first reply is read, so the twelve names cost about one round
    // trip instead of twelve.
    std::array<xcb_intern_atom_cookie_t, atomNames.size()> cookies{};
    for (std::size_t index = 0; index < atomNames.size(); ++index) {
        cookies[index] = xcb_intern_atom(connection_, 0,
                                         static_cast<std::uint16_t>(std::strlen(atomNames[index])),
                                         atomNames[index]);
    }
    std::array<xcb_atom_t, atomNames.size()> atoms{};
    for (std::size_t index = 0; index < atomNames.size(); ++index) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection_, cookies[index], nullptr);
        // A failed lookup becomes None, which offersDirectSave never counts as offered.
        atoms[index] = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
    }
    *atoms_ = {atoms[0], atoms[1], atoms[2], atoms[3], atoms[4],  atoms[5],
               atoms[6], atoms[7], atoms[8], atoms[9], atoms[10], atoms[11]};
}

// Defined here because Atoms and Drag are complete only in this file, and their unique_ptr members
// need that to delete them. The base class takes the filter off the application.
DirectSaveDrops::~DirectSaveDrops() = default;

std::unique_ptr<DirectSaveDrops> DirectSaveDrops::install(QWindow& window, AppModel& model) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) {
        return nullptr;
    }
    // The model may go before the filter does: the drop is then refused and the default patience
    // applies.
    QPointer<AppModel> target(&model);
    auto drops = std::make_unique<DirectSaveDrops>(
        x11->connection(), window,
        [target](std::shared_ptr<FilePromise> promise) {
            return target && target->intake().takeDrop({}, {std::move(promise)}, false);
        },
        [target] {
            return target ? target->intake().dropPatience : DroppedFiles::promisePatience;
        });
    // The application does not own the filter, so it works only as long as the caller keeps the
    // returned pointer.
    qGuiApp->installNativeEventFilter(drops.get());
    return drops;
}

bool DirectSaveDrops::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || !window_) {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const auto ours = static_cast<xcb_window_t>(window_->winId());
    // The top bit marks events another client sent, as drag messages are; without the mask they
    // would match no case.
    switch (event->response_type & 0x7f) {
    case XCB_CLIENT_MESSAGE: {
        const auto& client = *reinterpret_cast<const xcb_client_message_event_t*>(event);
        if (client.window != ours || client.format != 32) {
            return false;
        }
        const xcb_window_t source = client.data.data32[0];
        if (client.type == atoms_->enter) {
            // A new enter ends whatever drag was held, even when the new one is left to the
            // toolkit by returning false.
            drag_.reset();
            if (!offersDirectSave(client)) {
                return false;
            }
            drag_ = std::make_unique<Drag>();
            drag_->source = source;
            drag_->number = ++drags_;
            return true;
        }
        // If the enter was left to the toolkit, no drag is held here, and the rest of that drag
        // must reach the toolkit too.
        if (!drag_ || drag_->source != source) {
            return false;
        }
        if (client.type == atoms_->position) {
            answerPosition(client);
            return true;
        }
        if (client.type == atoms_->leave) {
            drag_.reset();
            return true;
        }
        if (client.type == atoms_->drop) {
            drop(client);
            return true;
        }
        return false;
    }
    case XCB_SELECTION_NOTIFY: {
        const auto& notify = *reinterpret_cast<const xcb_selection_notify_event_t*>(event);
        // The toolkit may request selections for this window as well; a notice that does not match
        // this drag's request in each point is passed on.
        if (!drag_ || !*drag_->asked || notify.requestor != ours ||
            notify.selection != atoms_->selection || notify.target != atoms_->directSave) {
            return false;
        }
        answered(notify);
        return true;
    }
    default:
        return false;
    }
}

bool DirectSaveDrops::offersDirectSave(const xcb_client_message_event_t& enter) const {
    std::vector<xcb_atom_t> types;
    if ((enter.data.data32[1] & 1) != 0) {
        // More than three types: the sender lists them on its window.
        if (auto bytes = property(connection_, enter.data.data32[0], atoms_->typeList, false)) {
            // Only whole atoms are kept: 12 bytes give three, and 14 bytes also give three.
            // Copying avoids reading the bytes through a misaligned pointer.
            types.resize(bytes->size() / sizeof(xcb_atom_t));
            std::memcpy(types.data(), bytes->data(), types.size() * sizeof(xcb_atom_t));
        }
    } else {
        // Values 2 to 4 hold up to three types. Unused places are None, which the check below
        // skips.
        types.assign(enter.data.data32 + 2, enter.data.data32 + 5);
    }
    const auto offers = [&types](xcb_atom_t type) {
        return type != XCB_ATOM_NONE && std::find(types.begin(), types.end(), type) != types.end();
    };
    // A drag that names files as well is an ordinary file drop.
    return offers(atoms_->directSave) && !offers(atoms_->uriList);
}

void DirectSaveDrops::answerPosition(const xcb_client_message_event_t& position) {
    const auto ours = static_cast<std::uint32_t>(window_->winId());
    // The 1 accepts the drop, the two zeros give an empty rectangle, and copy is the action
    // whatever the sender asked for.
    send(position.data.data32[0], atoms_->status, {ours, 1, 0, 0, atoms_->copy});
}

void DirectSaveDrops::drop(const xcb_client_message_event_t& drop) {
    const xcb_window_t source = drag_->source;
    const xcb_timestamp_t time = drop.data.data32[2];
    // The name is left in place, since the URL replaces it in the same property.
    const auto proposed = property(connection_, source, atoms_->directSave, false);
    const std::string name = proposed ? std::string(proposed->begin(), proposed->end()) : "";
    // The URL goes into the sender's property, then the sender is asked to
    // save through the drag selection; its answer comes as a selection
    // notice on this window.
    const auto ours = static_cast<xcb_window_t>(window_->winId());
    // The callback goes with the promise, which may outlive the drag and this object, so it
    // captures copies and the shared flag rather than this.
    xcb_connection_t* connection = connection_;
    const Atoms atoms = *atoms_;
    std::shared_ptr<bool> asked = drag_->asked;
    drag_->promise = std::make_shared<DirectSavePromise>(
        name,
        [connection, atoms, source, ours, time, asked](const std::string& url) {
            // The URL must be in place before the selection is requested, because the sender looks
            // it up when the request reaches it.
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, source, atoms.directSave,
                                atoms.textPlain, 8, static_cast<std::uint32_t>(url.size()),
                                url.data());
            xcb_convert_selection(connection, ours, atoms.selection, atoms.directSave,
                                  atoms.directSave, time);
            // Requests are buffered; without the flush the sender might not hear of this one until
            // something else is sent.
            xcb_flush(connection);
            *asked = true;
        },
        hostName());
    // The callback has to run inside this call. If it has not, asked is still false and the drop
    // is refused, even when the promise was taken.
    const bool taken = take_(drag_->promise);
    if (!taken || !*asked) {
        // Refused, or no folder to save into (the model says why).
        finish(false);
        drag_.reset();
        return;
    }
    // A sender that never answers is told the drop is over once the file is
    // no longer waited for.
    QTimer::singleShot(patience_(), timers_.get(), [this, number = drag_->number] {
        // The drag may have been answered meanwhile: drag_ is then empty, or holds a later one. A
        // timer set for drag 1 does nothing while drag 2 is under way.
        if (drag_ && drag_->number == number) {
            finish(false);
            drag_.reset();
        }
    });
}

void DirectSaveDrops::answered(const xcb_selection_notify_event_t& notify) {
    bool saved = false;
    // No property means that the sender refused the request, which counts as not saved.
    if (notify.property != XCB_ATOM_NONE) {
        const auto answer = property(connection_, notify.requestor, notify.property, true);
        // "S": saved. "F" asks for the data another way and "E" means the
        // sender has told its user of an error: either way no file came.
        saved = answer && !answer->empty() && (*answer)[0] == 'S';
    }
    // The promise is held here because resetting the drag drops its reference. The finished
    // message needs the drag's source, so it goes out before the reset.
    const std::shared_ptr<DirectSavePromise> promise = drag_->promise;
    finish(saved);
    drag_.reset();
    // Comes last, so that whatever the promise sets off finds the drag already closed.
    promise->finished(saved);
}

// Needs a held drag, whose source it writes to, so callers reset drag_ only afterwards. A refusal
// carries no action.
void DirectSaveDrops::finish(bool accepted) {
    const auto ours = static_cast<std::uint32_t>(window_->winId());
    send(drag_->source, atoms_->finished,
         {ours, accepted ? 1u : 0u, accepted ? atoms_->copy : xcb_atom_t{XCB_ATOM_NONE}, 0, 0});
}

void DirectSaveDrops::send(xcb_window_t to, xcb_atom_t type, const std::uint32_t (&data)[5]) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = to;
    event.type = type;
    std::copy(std::begin(data), std::end(data), event.data.data32);
    // With an empty event mask the event goes to the client that created the target window.
    xcb_send_event(connection_, 0, to, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(connection_);
}

} // namespace rz
