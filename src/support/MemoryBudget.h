#pragma once
// A number of bytes that threads working at once share: each takes what it is
// about to hold before it allocates, waiting while others hold too much, and
// gives it back when done. Keeps the peak of a team of workers bounded however
// large the inputs they meet together.

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace lumo {

class MemoryBudget {
public:
    explicit MemoryBudget(std::uint64_t bytes) : _total(bytes) {}

    // Bytes taken for the life of the object; none when it is not `held()`.
    class Reservation {
    public:
        Reservation() = default;
        Reservation(Reservation&& other) noexcept;
        Reservation& operator=(Reservation&& other) noexcept;
        ~Reservation();
        bool held() const { return _budget != nullptr; }

    private:
        friend class MemoryBudget;
        Reservation(MemoryBudget* budget, std::uint64_t bytes) : _budget(budget), _bytes(bytes) {}
        MemoryBudget* _budget = nullptr;
        std::uint64_t _bytes = 0;
    };

    // Waits until `bytes` are free and takes them. A request larger than the whole
    // budget could never be served: it is refused at once (not held).
    Reservation reserve(std::uint64_t bytes);

    std::uint64_t total() const { return _total; }
    std::uint64_t inUse() const;
    // The most ever held at once.
    std::uint64_t peak() const;

private:
    void release(std::uint64_t bytes);

    const std::uint64_t _total;
    mutable std::mutex _mutex;
    std::condition_variable _freed;
    std::uint64_t _inUse = 0, _peak = 0;
};

}  // namespace lumo
