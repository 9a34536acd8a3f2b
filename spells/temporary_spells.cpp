// TEMPORARY: until the spell book is built, casting does nothing and the
// caller's prompt comes back.
#include "spells/casting.h"

int cast_dialogue() { return 1; }
