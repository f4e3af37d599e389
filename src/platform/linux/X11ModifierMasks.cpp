/*
 * Finds the Alt, Super and Num Lock bits by looking up the key symbols of the keycodes the server
 * lists under Mod1 to Mod5.
 */
#include "platform/linux/X11ModifierMasks.h"

#include <xcb/xcb_keysyms.h>

#include <cstdlib>

namespace lumo {

namespace {
constexpr xcb_keysym_t kNumLock = 0xff7f;
constexpr xcb_keysym_t kAltL = 0xffe9, kAltR = 0xffea, kMetaL = 0xffe7, kMetaR = 0xffe8;
constexpr xcb_keysym_t kSuperL = 0xffeb, kSuperR = 0xffec;
}  // namespace

X11ModifierMasks readX11ModifierMasks(xcb_connection_t* connection, xcb_key_symbols_t* symbols) {
    xcb_get_modifier_mapping_reply_t* reply =
        xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr);
    // Without a reply the struct's defaults stand, Num Lock on Mod2 included, whereas a keymap
    // that was read and has no Num Lock gives 0.
    if (!reply) return {};
    X11ModifierMasks masks;
    masks.alt = masks.numLock = masks.super = 0;
    const xcb_keycode_t* keycodes = xcb_get_modifier_mapping_keycodes(reply);
    int perModifier = reply->keycodes_per_modifier;
    for (int modifier = 3; modifier < 8; ++modifier) {
        auto bit = static_cast<std::uint16_t>(1u << modifier);
        for (int i = 0; i < perModifier; ++i) {
            // The list is flat, one row per modifier: with 4 keycodes each, Mod4 (row 6) fills
            // entries 24 to 27 and has bit 0x40.
            xcb_keycode_t keycode = keycodes[modifier * perModifier + i];
            if (keycode == XCB_NO_SYMBOL) continue;
            // Meta often sits on the shifted column of an Alt key, so column 0 alone would miss
            // it.
            for (int column = 0; column < 4; ++column) {
                xcb_keysym_t sym = xcb_key_symbols_get_keysym(symbols, keycode, column);
                if (sym == kNumLock) masks.numLock |= bit;
                else if (sym == kSuperL || sym == kSuperR) masks.super |= bit;
                else if (sym == kAltL || sym == kAltR || sym == kMetaL || sym == kMetaR) masks.alt |= bit;
            }
        }
    }
    std::free(reply);
    if (!masks.alt) masks.alt = XCB_MOD_MASK_1;
    if (!masks.super) masks.super = XCB_MOD_MASK_4;
    return masks;
}

}  // namespace lumo
