// keycodes.h: the one table of the keyboard's keys. From it come the kit_key constants (the DirectInput
// codes the game indexes kit_get_key_states with), the window host's scancode map and the key names of
// the headless host's input scripts.
#pragma once

// KEY(id, dik, usb, sdl, name, alias): kit_key::id is the DirectInput code dik; usb is the key's USB keyboard
// usage number, which is also SDL's scancode SDL_SCANCODE_<sdl>; name (and alias, where not empty) is how an
// input script names it.
#define KIT_KEYS(KEY)                                          \
    KEY(escape, 0x01, 41, ESCAPE, "ESCAPE", "ESC")             \
    KEY(key1, 0x02, 30, 1, "1", "")                            \
    KEY(key2, 0x03, 31, 2, "2", "")                            \
    KEY(key3, 0x04, 32, 3, "3", "")                            \
    KEY(key4, 0x05, 33, 4, "4", "")                            \
    KEY(key5, 0x06, 34, 5, "5", "")                            \
    KEY(key6, 0x07, 35, 6, "6", "")                            \
    KEY(key7, 0x08, 36, 7, "7", "")                            \
    KEY(key8, 0x09, 37, 8, "8", "")                            \
    KEY(key9, 0x0A, 38, 9, "9", "")                            \
    KEY(key0, 0x0B, 39, 0, "0", "")                            \
    KEY(minus, 0x0C, 45, MINUS, "MINUS", "")                   \
    KEY(equals, 0x0D, 46, EQUALS, "EQUALS", "")                \
    KEY(back, 0x0E, 42, BACKSPACE, "BACK", "BACKSPACE")        \
    KEY(tab, 0x0F, 43, TAB, "TAB", "")                         \
    KEY(q, 0x10, 20, Q, "Q", "")                               \
    KEY(w, 0x11, 26, W, "W", "")                               \
    KEY(e, 0x12, 8, E, "E", "")                                \
    KEY(r, 0x13, 21, R, "R", "")                               \
    KEY(t, 0x14, 23, T, "T", "")                               \
    KEY(y, 0x15, 28, Y, "Y", "")                               \
    KEY(u, 0x16, 24, U, "U", "")                               \
    KEY(i, 0x17, 12, I, "I", "")                               \
    KEY(o, 0x18, 18, O, "O", "")                               \
    KEY(p, 0x19, 19, P, "P", "")                               \
    KEY(lbracket, 0x1A, 47, LEFTBRACKET, "LBRACKET", "")       \
    KEY(rbracket, 0x1B, 48, RIGHTBRACKET, "RBRACKET", "")      \
    KEY(enter, 0x1C, 40, RETURN, "RETURN", "ENTER")            \
    KEY(lcontrol, 0x1D, 224, LCTRL, "LCONTROL", "")            \
    KEY(a, 0x1E, 4, A, "A", "")                                \
    KEY(s, 0x1F, 22, S, "S", "")                               \
    KEY(d, 0x20, 7, D, "D", "")                                \
    KEY(f, 0x21, 9, F, "F", "")                                \
    KEY(g, 0x22, 10, G, "G", "")                               \
    KEY(h, 0x23, 11, H, "H", "")                               \
    KEY(j, 0x24, 13, J, "J", "")                               \
    KEY(k, 0x25, 14, K, "K", "")                               \
    KEY(l, 0x26, 15, L, "L", "")                               \
    KEY(semicolon, 0x27, 51, SEMICOLON, "SEMICOLON", "")       \
    KEY(apostrophe, 0x28, 52, APOSTROPHE, "APOSTROPHE", "")    \
    KEY(lshift, 0x2A, 225, LSHIFT, "LSHIFT", "")               \
    KEY(backslash, 0x2B, 49, BACKSLASH, "BACKSLASH", "")       \
    KEY(z, 0x2C, 29, Z, "Z", "")                               \
    KEY(x, 0x2D, 27, X, "X", "")                               \
    KEY(c, 0x2E, 6, C, "C", "")                                \
    KEY(v, 0x2F, 25, V, "V", "")                               \
    KEY(b, 0x30, 5, B, "B", "")                                \
    KEY(n, 0x31, 17, N, "N", "")                               \
    KEY(m, 0x32, 16, M, "M", "")                               \
    KEY(comma, 0x33, 54, COMMA, "COMMA", "")                   \
    KEY(period, 0x34, 55, PERIOD, "PERIOD", "")                \
    KEY(slash, 0x35, 56, SLASH, "SLASH", "")                   \
    KEY(rshift, 0x36, 229, RSHIFT, "RSHIFT", "")               \
    KEY(multiply, 0x37, 85, KP_MULTIPLY, "MULTIPLY", "")       \
    KEY(lalt, 0x38, 226, LALT, "LALT", "")                     \
    KEY(space, 0x39, 44, SPACE, "SPACE", "")                   \
    KEY(capital, 0x3A, 57, CAPSLOCK, "CAPSLOCK", "")           \
    KEY(f1, 0x3B, 58, F1, "F1", "")                            \
    KEY(f2, 0x3C, 59, F2, "F2", "")                            \
    KEY(f3, 0x3D, 60, F3, "F3", "")                            \
    KEY(f4, 0x3E, 61, F4, "F4", "")                            \
    KEY(f5, 0x3F, 62, F5, "F5", "")                            \
    KEY(f6, 0x40, 63, F6, "F6", "")                            \
    KEY(f7, 0x41, 64, F7, "F7", "")                            \
    KEY(f8, 0x42, 65, F8, "F8", "")                            \
    KEY(f9, 0x43, 66, F9, "F9", "")                            \
    KEY(f10, 0x44, 67, F10, "F10", "")                         \
    KEY(numlock, 0x45, 83, NUMLOCKCLEAR, "NUMLOCK", "")        \
    KEY(scroll, 0x46, 71, SCROLLLOCK, "SCROLL", "")            \
    KEY(numpad7, 0x47, 95, KP_7, "NUMPAD7", "")                \
    KEY(numpad8, 0x48, 96, KP_8, "NUMPAD8", "")                \
    KEY(numpad9, 0x49, 97, KP_9, "NUMPAD9", "")                \
    KEY(subtract, 0x4A, 86, KP_MINUS, "SUBTRACT", "")          \
    KEY(numpad4, 0x4B, 92, KP_4, "NUMPAD4", "")                \
    KEY(numpad5, 0x4C, 93, KP_5, "NUMPAD5", "")                \
    KEY(numpad6, 0x4D, 94, KP_6, "NUMPAD6", "")                \
    KEY(add, 0x4E, 87, KP_PLUS, "ADD", "")                     \
    KEY(numpad1, 0x4F, 89, KP_1, "NUMPAD1", "")                \
    KEY(numpad2, 0x50, 90, KP_2, "NUMPAD2", "")                \
    KEY(numpad3, 0x51, 91, KP_3, "NUMPAD3", "")                \
    KEY(numpad0, 0x52, 98, KP_0, "NUMPAD0", "")                \
    KEY(decimal, 0x53, 99, KP_PERIOD, "DECIMAL", "")           \
    KEY(f11, 0x57, 68, F11, "F11", "")                         \
    KEY(f12, 0x58, 69, F12, "F12", "")                         \
    KEY(kana, 0x70, 136, INTERNATIONAL2, "KANA", "")           \
    KEY(ro, 0x73, 135, INTERNATIONAL1, "RO", "")               \
    KEY(convert, 0x79, 138, INTERNATIONAL4, "CONVERT", "")     \
    KEY(noconvert, 0x7B, 139, INTERNATIONAL5, "NOCONVERT", "") \
    KEY(yen, 0x7D, 137, INTERNATIONAL3, "YEN", "")             \
    KEY(kanji, 0x94, 53, GRAVE, "KANJI", "GRAVE")              \
    KEY(numpadenter, 0x9C, 88, KP_ENTER, "NUMPADENTER", "")    \
    KEY(rcontrol, 0x9D, 228, RCTRL, "RCONTROL", "")            \
    KEY(divide, 0xB5, 84, KP_DIVIDE, "DIVIDE", "")             \
    KEY(sysrq, 0xB7, 70, PRINTSCREEN, "SYSRQ", "")             \
    KEY(ralt, 0xB8, 230, RALT, "RALT", "")                     \
    KEY(pause, 0xC5, 72, PAUSE, "PAUSE", "")                   \
    KEY(home, 0xC7, 74, HOME, "HOME", "")                      \
    KEY(up, 0xC8, 82, UP, "UP", "")                            \
    KEY(pgup, 0xC9, 75, PAGEUP, "PGUP", "")                    \
    KEY(left, 0xCB, 80, LEFT, "LEFT", "")                      \
    KEY(right, 0xCD, 79, RIGHT, "RIGHT", "")                   \
    KEY(end, 0xCF, 77, END, "END", "")                         \
    KEY(down, 0xD0, 81, DOWN, "DOWN", "")                      \
    KEY(pgdn, 0xD1, 78, PAGEDOWN, "PGDN", "")                  \
    KEY(insert, 0xD2, 73, INSERT, "INSERT", "")                \
    KEY(del, 0xD3, 76, DELETE, "DELETE", "")                   \
    KEY(lwin, 0xDB, 227, LGUI, "LWIN", "")                     \
    KEY(rwin, 0xDC, 231, RGUI, "RWIN", "")                     \
    KEY(apps, 0xDD, 101, APPLICATION, "APPS", "")

namespace kit_key {
// Each row of the table becomes a constexpr int named by its id and holding its DirectInput code;
// the usb, sdl, name and alias columns are ignored here. For example, kit_key::escape is 0x01 and
// kit_key::enter is 0x1C. Because the values are constants, they can serve as switch cases and in
// static_assert, as host_mapping.cpp's dik_listed check of kit_key::escape does. Two rows with the
// same id would define one name twice and fail to compile. Rows that share a DirectInput code
// compile here, and it is host_mapping.cpp's switch that rejects them.
#define KIT_KEY_CONSTANT(id, dik, usb, sdl, name, alias) constexpr int id = dik;
// The table is expanded once inside namespace kit_key, giving one constant per row. The helper
// macro is undefined right after, so files that include this header do not see it. Some codes have
// no constant, such as 0x29 and 0x54 to 0x56. The largest code, 0xDD, still fits the 256 entries
// of kit.keys that these constants index.
KIT_KEYS(KIT_KEY_CONSTANT)
#undef KIT_KEY_CONSTANT
}  // namespace kit_key
