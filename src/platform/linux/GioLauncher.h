#pragma once
// Launches desktop entries through GIO: an argument vector built by GIO from
// the entry's Exec line and field codes (never a shell), D-Bus activation where
// the entry asks for it, and a "not found" answer kept apart from other
// failures, because the catalog answers that one with a rescan.
//
// Safe to call from any thread (each launch runs on a thread of its own).

#include <functional>
#include <string>
#include <vector>

#include "platform/Workspace.h"

typedef struct _GAppLaunchContext GAppLaunchContext;
typedef struct _GDesktopAppInfo GDesktopAppInfo;

namespace lumo {

class GioLauncher {
public:
    // Makes the launch context of one launch (startup notification lives there);
    // called on the launching thread. Without one, GIO's plain context is used.
    using ContextFactory = std::function<GAppLaunchContext*()>;

    static constexpr long kNotFoundCode = -43;

    explicit GioLauncher(ContextFactory contextFactory = {});

    // Launches the entry at `entryPath` with `documents` (paths or URLs; missing
    // files are left out). Returns once every started process has either run
    // its program or failed to (bounded wait).
    LaunchResult launch(const std::string& entryPath, const std::vector<std::string>& documents) const;
    // The same for an entry already loaded.
    LaunchResult launchInfo(GDesktopAppInfo* info, const std::vector<std::string>& documents) const;

private:
    ContextFactory _contextFactory;
};

}  // namespace lumo
