#include "platform/pc_keys.h"

#include <cstring>

int function_key_scan(int n) {
    static const int f1[] = {59, 84, 94, 0, 104};      // F1..F10 of each group
    static const int f11[] = {133, 135, 137, 0, 139};  // F11, F12 of each group
    int group = (n - 1) / 12, k = (n - 1) % 12;
    if (group > 4 || f1[group] == 0) return 0;
    return k < 10 ? f1[group] + k : f11[group] + k - 10;
}

int alt_scan(int c) {
    static const char* const rows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`", "\\zxcvbnm,./"};
    static const int first[] = {120, 16, 30, 43};
    if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
    for (int i = 0; i < 4; i++)
        if (const char* p = c > 0 ? std::strchr(rows[i], c) : nullptr) return first[i] + static_cast<int>(p - rows[i]);
    return 0;
}
