#include "catalog/IconCacheWriter.h"

#include <utility>

namespace lumo {

IconCacheWriter::IconCacheWriter(Write write, Failed failed, std::size_t mostWaitingBytes)
    : _write(std::move(write)), _failed(std::move(failed)), _mostWaitingBytes(mostWaitingBytes) {}

IconCacheWriter::~IconCacheWriter() {
    finish();
    std::lock_guard lock(_mutex);
    if (_thread.joinable()) _thread.join();
}

bool IconCacheWriter::give(std::string&& file, Bytes&& bytes, std::size_t byteCount) {
    std::lock_guard lock(_mutex);
    if (_waitingBytes + byteCount > _mostWaitingBytes) return false;
    _waitingBytes += byteCount;
    _queue.push_back(File{std::move(file), std::move(bytes), byteCount});
    if (_threadRuns) return true;
    // The last thread has said it ends; it may still be returning.
    if (_thread.joinable()) _thread.join();
    _threadRuns = true;
    _thread = std::thread([this] { writeUntilEmpty(); });
    return true;
}

std::optional<std::string> IconCacheWriter::waiting(const std::string& file) const {
    Bytes found;
    {
        std::lock_guard lock(_mutex);
        for (auto it = _queue.rbegin(); it != _queue.rend() && !found; ++it)
            if (it->name == file) found = it->bytes;
    }
    // Made outside the lock: encoding an icon file must not hold up give() or the writer.
    if (!found) return std::nullopt;
    return found();
}

void IconCacheWriter::finish() {
    std::unique_lock lock(_mutex);
    _emptied.wait(lock, [this] { return _queue.empty(); });
}

void IconCacheWriter::writeUntilEmpty() {
    std::unique_lock lock(_mutex);
    while (!_queue.empty()) {
        // Taken off the queue only once written: until then a lookup still finds it.
        // (The queue only grows at its back meanwhile, which leaves its front in place.)
        const File& next = _queue.front();
        lock.unlock();
        const bool written = _write(next.name, next.bytes());
        if (!written && _failed) _failed(next.name);
        lock.lock();
        _waitingBytes -= next.byteCount;
        _queue.pop_front();
    }
    _threadRuns = false;
    _emptied.notify_all();
}

}  // namespace lumo
