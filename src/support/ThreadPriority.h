#pragma once
// Background threads that should give way to the main thread: when they have
// every processor busy, the main thread (which draws the panel and takes their
// results) otherwise waits for a time slice each time it wakes.

namespace lumo {

// Lowers the calling thread's scheduling priority (and only that thread's) to
// kBackgroundNiceness; a thread that runs lower already is left as it is. Answers
// false when the system refused.
bool lowerCurrentThreadPriority();

// The niceness of background threads (0 is normal, 19 the lowest priority).
inline constexpr int kBackgroundNiceness = 10;

// The calling thread's niceness.
int currentThreadNiceness();

}  // namespace lumo
