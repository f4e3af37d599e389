#pragma once
// Where a launched application writes: a journal stream of its own when the
// systemd journal runs (so `journalctl --identifier NAME` shows it), else
// /dev/null. Never Lumo's standard error, which is Lumo's own log.

#include <string>

namespace lumo {

// The socket the journal takes standard output streams on.
inline constexpr const char* kJournalStreamSocket = "/run/systemd/journal/stdout";

// A descriptor for the standard output and error of one launch, named `identifier`
// in the journal; the caller closes it. -1 only when not even /dev/null opens.
int openLaunchOutput(const std::string& identifier, const std::string& journalSocket = kJournalStreamSocket);

// The journal identifier of an entry: its file name without ".desktop", cut to what
// the journal takes on one header line.
std::string launchOutputIdentifier(const std::string& entryPath);

}  // namespace lumo
