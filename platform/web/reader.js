// The game as text for a player who cannot see the picture, for screen
// readers, in the page's unseen part: what the game says, a line each as
// it comes (announced politely, once, never at a redraw); the keys the game
// waits for; and the character's status, kept up to date, told on demand
// (the Status button) and as it changes, but for the hit and spell points
// that each turn gives back.
Module.reader = (function () {
    const said = document.getElementById('reader_said');
    const keys_now = document.getElementById('reader_keys');
    const status = document.getElementById('reader_status');
    const SAID_KEPT = 100;  // lines; a screen reader has announced them long before
    const STATUS_ROWS = 19, STATUS_COLUMN = 23;  // the status panel, right of the map window
    const GIVEN_BACK = /^(HP|SU) +(\d+)\//;  // what regeneration raises each turn
    let status_lines = [];

    function tell(lines) {
        for (const line of lines) {
            const item = document.createElement('p');
            item.textContent = line;
            said.append(item);
        }
        while (said.childElementCount > SAID_KEPT) said.firstElementChild.remove();
    }

    // The status panel's lines as words ("Brannoc LVL 1", "HP 8/8"), or
    // none where the screen shows no character (the title, the inn).
    function status_of(screen) {
        const rows = screen.split('\n').slice(0, STATUS_ROWS).map((row) => [...row].slice(STATUS_COLUMN).join('').trim());
        if (!/LVL/.test(rows[0])) return [];
        return rows.filter((row) => row).map((row) => row.replace(/(\S)LVL/, '$1 LVL').replace(/ {2,}/g, ' '));
    }

    // A changed line but for a rise that regeneration gives.
    function worth_telling(line, was) {
        const now = GIVEN_BACK.exec(line), then = was && GIVEN_BACK.exec(was);
        return !(now && then && now[1] === then[1] && Number(now[2]) > Number(then[2]));
    }

    return {
        // The screen drawn again: the status, when it changed.
        screen(text) {
            const lines = status_of(text);
            if (lines.join('\n') === status_lines.join('\n')) return;
            if (lines.length && status_lines.length)
                tell(lines.filter((line, i) => line !== status_lines[i] && worth_telling(line, status_lines[i])));
            status_lines = lines;
            status.replaceChildren(...lines.map((line) => {
                const item = document.createElement('li');
                item.textContent = line;
                return item;
            }));
        },
        // The side panel given again: the messages added since, and the keys.
        panel(keys, added) {
            tell(added.split('\n').filter((line) => line.trim()));
            const words = keys ? 'Keys now: ' + keys.split('  ').join(', ') : '';
            if (keys_now.textContent !== words) keys_now.textContent = words;
        },
        read_status() {
            tell([status_lines.length ? status_lines.join(', ') : 'No character is in play.']);
        },
    };
})();
document.getElementById('read_status').addEventListener('click', Module.reader.read_status);
