#pragma once
// Whole-file reads and atomic whole-file writes.

#include <optional>
#include <string>

namespace lumo {

// The bytes of a file; nullopt when it cannot be opened or read.
std::optional<std::string> readWholeFile(const std::string& path);

// Whether a write waits until its bytes are on the disk before it takes the name.
// A file that can be made again (a cache) skips the wait: a crash of the machine may
// then leave it short or empty, which its reader must detect.
enum class WriteDurability { Synced, Unsynced };

// Writes to a temporary file in the same folder, flushes it and renames it over
// `path`, so readers see the old contents or the new, never a part. Creates the
// folder when needed. False on any failure; the old file is then untouched.
bool writeFileAtomically(const std::string& path, const std::string& bytes,
                         WriteDurability durability = WriteDurability::Synced);

// Removes the temporary files that writes of `path` interrupted by a crash left
// beside it ("<name>.tmp.XXXXXX", regular files only); the number removed.
// Call it before this process writes `path`: a write in progress would lose its file.
int removeLeftoverTemporaryFiles(const std::string& path);

}  // namespace lumo
