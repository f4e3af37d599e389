#pragma once
// The application object's key handling: Ctrl+W closes Lumo's window that has the
// keyboard focus, and Escape or Ctrl+period cancel in it, for every window of Lumo
// (the panel, which bypasses the window manager, sheets and the About window).
// Escape goes first to the launcher panel, so that the grid can clear what was
// typed before a second Escape closes the panel.

#include "shell/KeyWindowHost.h"

namespace lumo {

struct KeyEvent;

class LMNSAppSubclass {
public:
    explicit LMNSAppSubclass(KeyWindowHost& windows) : _windows(windows) {}

    // Looks at a key press before it is dispatched; true when it took the key (which
    // then goes no further). Only keys of exactly one character are looked at; Ctrl
    // counts as pressed when its flag is set.
    bool sendEvent(const KeyEvent& event);
    // Closes the key window the way its kind is closed; nothing without one.
    void performClose();
    void cancelOperation() { performClose(); }
    void handleCancelEvent(const KeyEvent& event);

private:
    KeyWindowHost& _windows;
};

}  // namespace lumo
