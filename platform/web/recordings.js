// The games the page recorded, kept in the browser's storage beside the
// characters, the last RECORDINGS_KEPT of them, each to download; and the
// replay of an uploaded recording, for which the page starts again with
// none of the storage, so that the replay stores nothing.
Module.recordings = (function () {
    const REC = 'karthmoor-rec/';  // storage keys: REC + when + '/' + file name, the recording's text
    const RECORDINGS_KEPT = 50;
    const REPLAY = 'karthmoor-replay';  // session storage: the recording the page starts again to replay
    const REPLAY_FILE = '/tmp/replay.rec';  // where the game looks for it (platform/web/replay.cpp)

    const list = document.getElementById('recordings');
    const download_button = document.getElementById('recording_download');
    const replay_text = sessionStorage.getItem(REPLAY);
    sessionStorage.removeItem(REPLAY);

    function say(text) { document.getElementById('status').textContent = text; }

    // A storage key's part that sorts as the time it was made, unlike any
    // other page's made in the same millisecond.
    function stamp() {
        return Date.now().toString(36).padStart(10, '0') + '-' + Math.random().toString(36).slice(2, 8);
    }

    // The recordings' keys, oldest first.
    function kept() {
        const keys = [];
        for (let i = 0; i < localStorage.length; i++) if (localStorage.key(i).startsWith(REC)) keys.push(localStorage.key(i));
        return keys.sort();
    }

    function show() {
        const keys = kept().reverse();
        list.replaceChildren(...keys.map((key) => new Option(key.slice(key.lastIndexOf('/') + 1), key)));
        list.hidden = keys.length === 0;
        download_button.disabled = keys.length === 0;
    }

    function drop_oldest() {
        const keys = kept();
        if (keys.length) localStorage.removeItem(keys[0]);
        show();
        return keys.length > 0;
    }

    // Writes to the storage, making room by dropping the oldest recordings
    // while it is full: a character or the chronicle goes before a recording.
    function with_room(write) {
        for (;;) {
            try {
                return write();
            } catch (error) {
                if (error.name !== 'QuotaExceededError' || !drop_oldest()) throw error;
            }
        }
    }

    // The game ended, recorded in `file`: it goes into the storage, and the
    // oldest beyond those kept go. Gives what to tell of one not kept, or ''.
    function keep(file) {
        let told = '';
        try {
            const text = FS.readFile(file, {encoding: 'utf8'});
            with_room(() => localStorage.setItem(REC + stamp() + '/' + file.slice(file.lastIndexOf('/') + 1), text));
        } catch {
            told = 'The browser\'s storage has no room for the recording of this game. ';
        }
        for (const keys = kept(); keys.length > RECORDINGS_KEPT;) localStorage.removeItem(keys.shift());
        show();
        return told;
    }

    function download() {
        const key = list.value;
        if (!key || localStorage.getItem(key) === null) return show();
        const link = document.createElement('a');
        link.href = URL.createObjectURL(new Blob([localStorage.getItem(key)], {type: 'application/octet-stream'}));
        link.download = key.slice(key.lastIndexOf('/') + 1);
        link.click();
        URL.revokeObjectURL(link.href);
    }

    // An upload the game will replay starts the page again to replay it;
    // one it will not is told why, and the game goes on.
    async function replay(file) {
        const text = await file.text();
        FS.writeFile(REPLAY_FILE, text);
        const why = UTF8ToString(Module._web_replay_refused());
        FS.unlink(REPLAY_FILE);
        if (why) return say(file.name + ' is not replayed: ' + why + '.');
        try {
            sessionStorage.setItem(REPLAY, text);
        } catch {
            return say(file.name + ' is too large for the browser to replay.');
        }
        location.reload();
    }

    if (replay_text !== null) (Module.preRun = Module.preRun || []).push(() => FS.writeFile(REPLAY_FILE, replay_text));
    addEventListener('storage', (event) => {
        if (event.key === null || event.key.startsWith(REC)) show();
    });
    download_button.addEventListener('click', download);
    document.getElementById('replay').addEventListener('change', (event) => {
        if (event.target.files.length) replay(event.target.files[0]);
        event.target.value = '';
    });
    show();
    return {replaying: replay_text !== null, stamp, with_room, keep};
})();
