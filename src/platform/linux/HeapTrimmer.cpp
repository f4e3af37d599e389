/*
 * Counts events and calls the trim function at each full interval; an interval of 0 becomes 1, so
 * every event trims.
 */
#include "platform/linux/HeapTrimmer.h"

#include <malloc.h>

namespace lumo {

HeapTrimmer::HeapTrimmer(std::size_t eventsPerTrim, Trim trim)
    : _eventsPerTrim(eventsPerTrim > 0 ? eventsPerTrim : 1),
      _trim(trim ? std::move(trim) : Trim([] { malloc_trim(0); })) {}

void HeapTrimmer::noteEvent() {
    if (++_sinceTrim < _eventsPerTrim) return;
    _sinceTrim = 0;
    ++_trims;
    _trim();
}

}  // namespace lumo
