#pragma once
// Whether a compositing manager blends windows on this display: without one a
// window's opacity does nothing, so fading it only delays it.

namespace lumo {

// True when the display's compositing-manager selection (_NET_WM_CM_S<screen>) has an
// owner, or when Lumo does not run on X11 (the platform then blends by itself).
bool compositingManagerRunning();

}  // namespace lumo
