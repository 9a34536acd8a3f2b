/*
 * Maps key names to (character, scan code) pairs and works out the PC scan codes of modified
 * function keys and Alt keys. pc_key_named tries a single printable character first, then a fixed
 * name table. function_key_group gives the group that function_key_scan uses to turn a key number
 * into a scan code.
 */
#include "platform/pc_keys.h"

#include <cstring>

bool pc_key_named(const std::string& name, RawKey* key) {
    static const struct {
        const char* name;
        RawKey key;
    } named[] = {
        {"enter", PC_ENTER},
        {"esc", PC_ESCAPE},
        {"bs", PC_BACKSPACE},
        {"tab", PC_TAB},
        {"space", PC_SPACE},
        {"ctrl-c", PC_CTRL_C},
        {"up", pc_scan(SCAN_UP)},
        {"down", pc_scan(SCAN_DOWN)},
        {"left", pc_scan(SCAN_LEFT)},
        {"right", pc_scan(SCAN_RIGHT)},
        {"centre", pc_scan(SCAN_CENTRE)},
        {"home", pc_scan(SCAN_HOME)},
        {"end", pc_scan(SCAN_END)},
        {"pgup", pc_scan(SCAN_PAGE_UP)},
        {"pgdn", pc_scan(SCAN_PAGE_DOWN)},
        {"ins", pc_scan(SCAN_INSERT)},
        {"del", pc_scan(SCAN_DELETE)},
        {"f1", {0, SCAN_F1}},
        {"f2", {0, SCAN_F1 + 1}},
        {"f3", {0, SCAN_F1 + 2}},
        {"f4", {0, SCAN_F1 + 3}},
        {"f5", {0, SCAN_F1 + 4}},
        {"f6", {0, SCAN_F1 + 5}},
        {"f7", {0, SCAN_F1 + 6}},
        {"f8", {0, SCAN_F1 + 7}},
        {"f9", {0, SCAN_F1 + 8}},
        {"f10", {0, SCAN_F1 + 9}},
        {"f11", pc_scan(SCAN_F11)},
        {"f12", pc_scan(SCAN_F12)},
    };
    // Any single printable character other than space names itself with scan code 0, so "c" gives
    // {'c', 0}; space must be named.
    if (name.size() == 1 && name[0] > 32 && name[0] < 127) {
        *key = {static_cast<uint8_t>(name[0]), 0};
        return true;
    }
    for (const auto& n : named)
        if (name == n.name) {
            *key = n.key;
            return true;
        }
    return false;
}

// Alt takes precedence over Shift and Ctrl; group 3, Ctrl and Shift, has no scan codes.
int function_key_group(bool shift, bool ctrl, bool alt) { return alt ? 4 : ctrl ? (shift ? 3 : 2) : shift ? 1 : 0; }

int function_key_scan(int n) {
    static const int f1[] = {SCAN_F1, 84, 94, 0, 104};      // F1..F10 of each group
    static const int f11[] = {SCAN_F11, 135, 137, 0, 139};  // F11, F12 of each group
    // n = 14, Shift-F2, gives group 1, k 1 and scan 85; n = 23, Shift-F11, gives 135. Group 3 and
    // any n above 60 give 0.
    int group = (n - 1) / 12, k = (n - 1) % 12;
    if (group > 4 || f1[group] == 0) return 0;
    return k < 10 ? f1[group] + k : f11[group] + k - 10;
}

// Each row string lists keys in scan code order from its first code, so 'w', at place 1 of the
// second row, gives 17. Capitals are folded to lower case first.
int alt_scan(int c) {
    static const char* const rows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`", "\\zxcvbnm,./"};
    static const int first[] = {120, 16, 30, 43};
    if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
    for (int i = 0; i < 4; i++)
        if (const char* p = c > 0 ? std::strchr(rows[i], c) : nullptr) return first[i] + static_cast<int>(p - rows[i]);
    return 0;
}
