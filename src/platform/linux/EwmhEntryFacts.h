#pragma once
// The facts about every installed desktop entry that window matching needs,
// read through GIO (in GIO's order: user entries before system ones).

#include <vector>

#include "platform/linux/EwmhWindowMatcher.h"

namespace lumo {

std::vector<EntryFacts> loadEntryFacts();

}  // namespace lumo
