#pragma once
// Modifier changes from the X server's own keyboard state: XKB state-notify
// events, selected on a connection of Lumo's own. They arrive whichever window
// has the focus or the pointer and need no grab, so Lumo sees Alt go down while
// the pointer rests on another program. Selected only while enabled, so an
// inactive Lumo is not woken by every modifier press.
//
// X has no Function key state: laptops handle Fn in the keyboard itself, so the
// Function flag is never set here.

#include <xcb/xcb.h>

#include <cstdint>
#include <string>

#include "platform/ModifierTap.h"
#include "platform/linux/X11ModifierMasks.h"
#include "platform/linux/XcbEventConnection.h"

typedef struct _XCBKeySymbols xcb_key_symbols_t;

namespace lumo {

class XkbModifierTap : public ModifierTap {
public:
    explicit XkbModifierTap(const std::string& displayName = {});
    ~XkbModifierTap() override;
    XkbModifierTap(const XkbModifierTap&) = delete;
    XkbModifierTap& operator=(const XkbModifierTap&) = delete;

    bool isAvailable() const override;
    void setHandler(Handler handler) override { _handler = std::move(handler); }
    void enable() override;
    void disable() override;
    bool isEnabled() const override { return _enabled; }

    // The event flags that an X modifier state stands for, with this keymap.
    std::uint64_t flagsForModifierState(std::uint16_t state) const;

private:
    bool selectStateEvents(bool select);
    void readCurrentState();
    void handleEvent(xcb_generic_event_t* event);
    void handleStateChange(std::uint8_t modifierState);
    void handleMappingChange(xcb_generic_event_t* event);

    XcbEventConnection _x;
    std::uint8_t _xkbFirstEvent = 0;
    bool _xkb = false;
    xcb_key_symbols_t* _symbols = nullptr;
    X11ModifierMasks _masks;
    Handler _handler;
    bool _enabled = false;
    std::uint64_t _flags = 0;  // the last state seen, reported or not
};

}  // namespace lumo
