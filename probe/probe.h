// Which kind of display this machine offers, as the status the start-up
// script reads: 2 a graphical display the colour build can open a window on,
// 3 only a text terminal, 0 neither.
#pragma once

int probe_display();
