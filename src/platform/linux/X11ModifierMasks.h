#pragma once
// Where the keymap puts Alt, Super and Num Lock among the X modifier bits
// Mod1..Mod5 (Shift, Lock and Control are fixed).

#include <xcb/xcb.h>

#include <cstdint>

typedef struct _XCBKeySymbols xcb_key_symbols_t;

namespace lumo {

struct X11ModifierMasks {
    std::uint16_t alt = XCB_MOD_MASK_1;
    std::uint16_t numLock = XCB_MOD_MASK_2;
    std::uint16_t super = XCB_MOD_MASK_4;
};

// A keymap without Alt or Super keys keeps their usual places; without Num Lock, none.
X11ModifierMasks readX11ModifierMasks(xcb_connection_t* connection, xcb_key_symbols_t* symbols);

}  // namespace lumo
