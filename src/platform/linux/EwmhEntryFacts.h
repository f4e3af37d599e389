#pragma once
// The facts about every installed desktop entry that window matching needs,
// read through GIO (in GIO's order: user entries before system ones).

#include <string>
#include <vector>

#include "platform/linux/EwmhWindowMatcher.h"

namespace lumo {

std::vector<EntryFacts> loadEntryFacts();

// Whether a program runs scripts rather than being an application itself
// ("/usr/bin/python3.11", "bash", "perl"): its process says nothing about which
// application a window belongs to.
bool isScriptInterpreter(const std::string& program);

}  // namespace lumo
