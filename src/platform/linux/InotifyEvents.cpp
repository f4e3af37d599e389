/*
 * Drains the kernel's inotify queue from a GLib source and hands the events out in batches. open()
 * creates the descriptor and attaches the source; onReadable() then enters readBatch(), which
 * calls the event handler per record and the batch-end handler once. The handlers, source and
 * descriptor live and die together in close(), which open() runs first.
 */
#include "platform/linux/InotifyEvents.h"

#include <glib-unix.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace lumo {

bool InotifyEvents::open(Event event, BatchEnd batchEnd) {
    close();
    _fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (_fd < 0) return false;
    _event = std::move(event);
    _batchEnd = std::move(batchEnd);
    _source = g_unix_fd_source_new(_fd, G_IO_IN);
    // The source calls back with the fd callback's arguments; the cast only fits the setter's
    // type. The raw `this` stays valid because close() destroys the source.
    g_source_set_callback(_source, reinterpret_cast<GSourceFunc>(reinterpret_cast<void (*)()>(&onReadable)), this,
                          nullptr);
    g_source_attach(_source, _context);
    return true;
}

void InotifyEvents::close() {
    if (_source) {
        // The source goes before the descriptor, so the context never polls a closed one.
        g_source_destroy(_source);
        g_source_unref(_source);
        _source = nullptr;
    }
    if (_fd >= 0) ::close(_fd);
    _fd = -1;
    _event = nullptr;
    _batchEnd = nullptr;
}

int InotifyEvents::addWatch(const std::string& path, std::uint32_t mask) const {
    return _fd < 0 ? -1 : ::inotify_add_watch(_fd, path.c_str(), mask);
}

void InotifyEvents::removeWatch(int descriptor) const {
    if (_fd >= 0) ::inotify_rm_watch(_fd, descriptor);
}

gboolean InotifyEvents::onReadable(gint, GIOCondition, gpointer self) {
    static_cast<InotifyEvents*>(self)->readBatch();
    return G_SOURCE_CONTINUE;
}

void InotifyEvents::readBatch() {
    // Held here: a handler may close or reopen the descriptor.
    const Event event = _event;
    const BatchEnd batchEnd = _batchEnd;
    alignas(inotify_event) char buffer[64 * 1024];
    // What is left after these makes the descriptor readable again on the next pass.
    constexpr int kBuffersPerPass = 64;
    const int fd = _fd;
    // A handler that closes sets _fd to -1, which ends the loop before another read.
    for (int pass = 0; pass < kBuffersPerPass && _fd == fd; ++pass) {
        const ssize_t length = ::read(fd, buffer, sizeof buffer);
        if (length <= 0) break;  // EAGAIN: everything queued so far has been read
        for (ssize_t offset = 0; offset < length;) {
            const auto* item = reinterpret_cast<const inotify_event*>(buffer + offset);
            if (event) event(item->wd, item->mask, item->len ? std::string(item->name) : std::string());
            // Records vary in size: `len` counts the name with its NUL padding, and is 0 for an
            // event on the watched folder itself.
            offset += static_cast<ssize_t>(sizeof(inotify_event) + item->len);
        }
    }
    if (batchEnd) batchEnd();
}

}  // namespace lumo
