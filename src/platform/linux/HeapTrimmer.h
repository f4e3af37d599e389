#pragma once
// While icons stream in, the freed decode and analysis buffers of the icon workers
// lie between the bitmaps that the records keep, and the C library holds on to
// their pages. Handing those pages back every few hundred icons keeps the peak
// size of the process down (by most of a megabyte with 2,000 icons).

#include <cstddef>
#include <functional>

namespace lumo {

class HeapTrimmer {
public:
    using Trim = std::function<void()>;

    // Trims once every `eventsPerTrim` events; `trim` defaults to the C library's own.
    explicit HeapTrimmer(std::size_t eventsPerTrim, Trim trim = {});

    void noteEvent();
    std::size_t trimCount() const { return _trims; }

private:
    std::size_t _eventsPerTrim;
    std::size_t _sinceTrim = 0;
    std::size_t _trims = 0;
    Trim _trim;
};

}  // namespace lumo
