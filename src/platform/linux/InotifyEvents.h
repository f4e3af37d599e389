#pragma once
// One inotify descriptor, read from a GLib main context (Qt's main loop here): the
// events the kernel queued go one by one to `event`, then `batchEnd` runs once,
// so that a watch reports a whole batch together. A writer faster than Lumo does
// not hold the main loop: after a few buffers the rest waits for the next pass.

#include <glib.h>

#include <cstdint>
#include <functional>
#include <string>

namespace lumo {

class InotifyEvents {
public:
    using Event = std::function<void(int descriptor, std::uint32_t mask, const std::string& name)>;
    using BatchEnd = std::function<void()>;

    // Events are dispatched by `context` (null: the default main context).
    explicit InotifyEvents(GMainContext* context) : _context(context) {}
    ~InotifyEvents() { close(); }
    InotifyEvents(const InotifyEvents&) = delete;
    InotifyEvents& operator=(const InotifyEvents&) = delete;

    // Opens the descriptor and reads it from the context from now on; false (errno
    // telling why) when the kernel gives none. Closes an earlier one first.
    bool open(Event event, BatchEnd batchEnd);
    // Ends every watch with the descriptor.
    void close();
    bool isOpen() const { return _fd >= 0; }

    // The watch descriptor of `path`, -1 when refused (gone, not a folder, no more allowed).
    // A folder reached by a second path answers the descriptor it already has.
    int addWatch(const std::string& path, std::uint32_t mask) const;
    void removeWatch(int descriptor) const;

private:
    static gboolean onReadable(gint fd, GIOCondition condition, gpointer self);
    void readBatch();

    GMainContext* _context;
    GSource* _source = nullptr;
    int _fd = -1;
    Event _event;
    BatchEnd _batchEnd;
};

}  // namespace lumo
