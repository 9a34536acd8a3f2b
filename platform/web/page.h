// The web back end of the colour build: the bitmap on a canvas of the page,
// keys from the page's keyboard, the speaker on Web Audio, and the character
// files kept in the browser's storage.
#pragma once

// Sets the back end up; the page (page.js) has the canvas and the stored
// character files ready by then.
void web_start();
