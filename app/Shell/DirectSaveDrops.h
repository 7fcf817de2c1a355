#pragma once

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QWindow>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <xcb/xcb.h>

namespace rz {

class AppModel;
class DirectSavePromise;
class FilePromise;

// Direct-save drops on an X11 window: a mail program dragging a message out
// offers no file, only to save one where the drop says (the "XdndDirectSave0"
// type of the drag). Such a drag is handled here, before the toolkit sees it,
// and never reaches the window's ordinary drop handling; a drag that also
// offers a URL list is left to it. On the drop, the sender's proposed name
// is made into a file in a fresh drop-inbox folder, its file URL written into
// the sender's "XdndDirectSave0" property, and the sender asked through the
// drag selection to save there; its answer ("S" saved, "F" or "E" not) tells
// the promise whether the file came.
class DirectSaveDrops : public QAbstractNativeEventFilter {
public:
    // Hands the promise of one drop on; true when it was taken.
    using Take = std::function<bool(std::shared_ptr<FilePromise> promise)>;
    // How long a sender may take to answer; after that the drop is over for
    // it too (the drag ends), as the taker stops waiting for the file.
    using Patience = std::function<std::chrono::milliseconds()>;

    DirectSaveDrops(xcb_connection_t* connection, QWindow& window, Take take, Patience patience);
    ~DirectSaveDrops() override;

    // The drops of `window` handed to the model as promises, the filter
    // installed on the application; none when the program does not run on X11.
    static std::unique_ptr<DirectSaveDrops> install(QWindow& window, AppModel& model);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    struct Atoms;
    struct Drag;

    bool offersDirectSave(const xcb_client_message_event_t& enter) const;
    void answerPosition(const xcb_client_message_event_t& position);
    void drop(const xcb_client_message_event_t& drop);
    void answered(const xcb_selection_notify_event_t& notify);
    void finish(bool accepted);
    void send(xcb_window_t to, xcb_atom_t type, const std::uint32_t (&data)[5]);

    xcb_connection_t* connection_;
    QPointer<QWindow> window_;
    Take take_;
    Patience patience_;
    // Tells one drag from the next, so that a late time-out leaves a newer
    // drag alone.
    std::uint64_t drags_ = 0;
    // The time-outs' context: they go with this object.
    std::unique_ptr<QObject> timers_;
    std::unique_ptr<Atoms> atoms_;
    std::unique_ptr<Drag> drag_;
};

} // namespace rz
