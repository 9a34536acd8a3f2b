#include "platform/headless/random_keys.h"

#include <cstdlib>

#include "platform/pc_keys.h"

uint64_t splitmix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

namespace {

// The keys and how often each comes, by script name. The game's own keys
// come most often.
struct KeyWeight {
    const char* names;  // blank-separated
    int weight;         // for each of them
};
const KeyWeight key_weights[] = {
    {"w a d x s", 40},
    {"; < = > c p h q y n", 12},
    {"enter", 30},
    {"esc bs space up down left right & e r f", 6},
    {"0 1 2 3 4 5 6 7 8 9", 5},
    {"f1 f2 f3 f4", 4},
    {"f5 f6 f7 f8 f9 f10 home end pgup pgdn ins del", 1},
    {"b g i j k l m o t u v z A B C D E F G H I J K L M N O P Q R S T U V W X Y Z", 2},
};

struct KeyChoice {
    std::string name;
    RawKey key;
};

// One entry per unit of weight.
const std::vector<KeyChoice>& key_table() {
    static const std::vector<KeyChoice> table = [] {
        std::vector<KeyChoice> t;
        for (const KeyWeight& w : key_weights) {
            std::string all = w.names;
            for (size_t at = 0; at < all.size();) {
                size_t end = all.find(' ', at);
                if (end == std::string::npos) end = all.size();
                KeyChoice choice{all.substr(at, end - at), {}};
                if (!pc_key_named(choice.name, &choice.key)) std::abort();
                for (int i = 0; i < w.weight; i++) t.push_back(choice);
                at = end + 1;
            }
        }
        return t;
    }();
    return table;
}

// The empty polls before a key: mostly none, some a few, rarely enough for
// the 90-tick idle time-out of the prompts (9000 polls).
int64_t draw_polls(uint64_t& rng) {
    uint64_t p = splitmix(rng) % 1000;
    if (p < 800) return 0;
    if (p < 960) return static_cast<int64_t>(splitmix(rng) % 300);
    if (p < 995) return static_cast<int64_t>(splitmix(rng) % 5000);
    return 9000 + static_cast<int64_t>(splitmix(rng) % 3000);
}

uint64_t game_seed(uint64_t seed, uint64_t game) {
    uint64_t x = seed * 0x100000001B3ULL ^ game;
    splitmix(x);
    return splitmix(x);
}

}  // namespace

RandomKeys random_keys(uint64_t seed, uint64_t game, int budget) {
    const std::vector<KeyChoice>& table = key_table();
    uint64_t rng = game_seed(seed, game);
    RandomKeys g;
    for (int i = 0; i < budget; i++) {
        int64_t polls = draw_polls(rng);
        // Now and then ctrl-c, which ends the program.
        const KeyChoice ctrl_c{"ctrl-c", {3, 46}};
        const KeyChoice& c = splitmix(rng) % 20000 == 0 ? ctrl_c : table[splitmix(rng) % table.size()];
        g.events.push_back({ScriptEvent::KEY, c.key, polls});
        g.names.push_back(c.name);
    }
    return g;
}

std::string keys_script(const RandomKeys& keys) {
    std::string s;
    for (size_t i = 0; i < keys.events.size(); i++) {
        if (keys.events[i].polls > 0) s += "polls " + std::to_string(keys.events[i].polls) + "\n";
        s += "key " + keys.names[i] + "\n";
    }
    return s;
}
