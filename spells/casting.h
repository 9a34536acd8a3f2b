// The spell book and the casting dialogue.
#pragma once

int cast_dialogue();
