// The page round the game: the canvas and its scaling, the buttons, the keys
// on a touch screen, the character files in the browser's storage, the audio,
// and the waits that give the browser its turn while the game sleeps.
Module.karth = (function () {
    const WIDTH = 320, HEIGHT = 200;
    const STORE = 'karthmoor/';  // storage keys: STORE + file name, the bytes in base64
    const CHARACTER_FILE = /^\w{1,8}\.plr$/;  // the names the game gives its files
    const RECORD_SIZE = 466, NAME_SIZE = 42;  // a character file, the name at its start
    const AUDIO_BUFFER = 1024;  // samples a fill
    const QUIET_FILLS = 50;  // about a second of silence, and the audio rests until the speaker sounds again
    const SOUND_OFF = 'karthmoor-sound-off';  // storage key, there while the player has turned the sound off
    const HELP_FOLDED = 'karthmoor-help-folded';  // storage key, there while the key list is folded away
    const UNSTORED = 'karthmoor-unstored';  // cookie: a store refused as the page was left, told at the next start
    // Storage keys of what the game added to its logs (the chronicle): LOG +
    // file name + '/' + when, each addition its own entry, so that two pages
    // adding at once never take each other's.
    const LOG = 'karthmoor-log/';

    const area = document.getElementById('screen');
    const canvas = document.getElementById('canvas');
    const context = canvas.getContext('2d', {alpha: false});
    const bitmap = document.createElement('canvas');
    bitmap.width = WIDTH;
    bitmap.height = HEIGHT;
    const bitmap_context = bitmap.getContext('2d');
    const image = bitmap_context.createImageData(WIDTH, HEIGHT);
    const status = document.getElementById('status');
    const panel_keys = document.getElementById('panel_keys');
    const panel_told = document.getElementById('panel_told');
    const panel_messages = document.getElementById('panel_messages');
    const panel_map = document.getElementById('panel_map');
    const PANEL_MESSAGES = 400;
    const MAP_ROWS = 32, NARROW_MAP_ROWS = 16;
    const wide = matchMedia('(min-aspect-ratio: 3/2)');  // the side beside the picture
    const stored = document.getElementById('stored');

    // Browsers hold a timer that follows timers for 4 ms at least: shorter
    // waits (the steps of the effect sounds) give the browser its turn
    // through a message instead, and the game waits again if its time has
    // not come.
    const SHORTEST_TIMER_MS = 4;
    const messages = new MessageChannel();
    messages.port1.onmessage = () => wake();
    let sleeping = null, timer = 0;  // the game's wait: how to wake it, its timer
    let ended = false;
    let audio_wanted = false, audio = null, audio_node = null, quiet_fills = 0, resting = false;
    let muted = localStorage.getItem(SOUND_OFF) !== null;

    function draw() {
        context.imageSmoothingEnabled = false;
        context.drawImage(bitmap, 0, 0, canvas.width, canvas.height);
    }

    // The picture fills the largest 4:3 area the page leaves it, as the
    // window does: the bitmap enlarged by the smallest whole factors that
    // reach that size, each pixel a sharp block, and the browser smooths it
    // down to the area (at 1600 x 1200 the enlargement alone, 5 x 6). The
    // game's code reckons it, as it does for the window.
    function fit() {
        const ratio = window.devicePixelRatio || 1;
        const box = area.getBoundingClientRect();
        const at = Module._web_fit(Math.floor(box.width * ratio), Math.floor(box.height * ratio)) >> 2;
        const [w, h, width, height] = HEAP32.subarray(at, at + 4);
        canvas.width = width;
        canvas.height = height;
        canvas.style.width = w / ratio + 'px';
        canvas.style.height = h / ratio + 'px';
        draw();
    }

    function say(text) { status.textContent = text; }

    function to_base64(bytes) {
        let text = '';
        for (const b of bytes) text += String.fromCharCode(b);
        return btoa(text);
    }

    function from_base64(text) {
        const chars = atob(text), bytes = new Uint8Array(chars.length);
        for (let i = 0; i < chars.length; i++) bytes[i] = chars.charCodeAt(i);
        return bytes;
    }

    function character_files() {
        return FS.readdir('.').filter((name) => CHARACTER_FILE.test(name) && FS.isFile(FS.stat(name).mode)).sort();
    }

    function list_files() {
        const names = character_files();
        stored.replaceChildren(...names.map((name) => new Option(name, name)));
        stored.hidden = names.length === 0;
        document.getElementById('download').disabled = names.length === 0;
        document.getElementById('delete').disabled = names.length === 0;
    }

    // A character read in keeps its entry in the storage while it is in
    // play, and with it the room to be stored again: the entry is marked,
    // its first letter moved out of base64's (flipping the top bit gives the
    // same length), and holds the character as it was read. The page that
    // plays it holds a lock of its name meanwhile, which the browser lets
    // go when the page ends, however it ends: a mark whose lock nobody
    // holds was left by a page that ended before it stored the character,
    // and is taken back as a stored file.
    const flip = (text) => String.fromCharCode(text.charCodeAt(0) ^ 128) + text.slice(1);
    const in_play = (text) => text.charCodeAt(0) >= 128;
    let held = null, release = null;  // the file whose lock this page holds, how to let it go
    let read_mark = null;  // the mark this page left on the entry of the character it read in

    // The bytes of a stored file's entry, or null for one that holds none.
    function file_of(text) {
        if (text === null || in_play(text)) return null;
        try {
            return from_base64(text);
        } catch {
            return null;  // not base64
        }
    }

    // The game's copy of `name` made what the storage holds.
    function sync_file(name) {
        const bytes = file_of(localStorage.getItem(STORE + name));
        if (bytes) FS.writeFile(name, bytes);
        else if (FS.analyzePath(name).exists) FS.unlink(name);
    }

    // The lock of `name`: how to let it go, or null while another page
    // holds it. Browsers give locks only to pages of a secure origin (such
    // as 127.0.0.1); elsewhere every page takes them all.
    function lock(name) {
        if (!navigator.locks) return Promise.resolve(() => {});
        return new Promise((got) => navigator.locks.request(STORE + name, {ifAvailable: true},
            (granted) => (granted ? new Promise((done) => got(done)) : got(null))));
    }

    // The lock of `name` held for the game; true when it is.
    async function take(name) {
        if (held === name) return true;
        let_go();
        release = await lock(name);
        if (release) held = name;
        return release !== null;
    }

    function let_go() {
        if (release) release();
        held = release = read_mark = null;
    }

    // A mark left by a page that ended is stored again (this page holds
    // its lock); gives what to tell of it, or ''.
    function take_back(name) {
        const key = STORE + name, text = localStorage.getItem(key);
        if (text === null || !in_play(text)) return '';
        localStorage.setItem(key, flip(text));
        return name + ' was in play in a page that ended before storing it: it is back as it was read in there.';
    }

    // The character read in has left play: stored, or dead or dying when
    // its mark is still there, and the mark goes with it.
    function leave_play() {
        const key = STORE + held;
        if (read_mark !== null && localStorage.getItem(key) === read_mark) localStorage.removeItem(key);
        let_go();
    }

    // The files the browser keeps go into the game's directory before it
    // starts; an entry that holds no character file (another page's, or
    // one spoilt by hand) is left where it is and named, and the game
    // starts. Marks left by pages that ended are taken back meanwhile, and
    // a store refused as a page was left is told.
    function read_storage() {
        const skipped = [], marks = [];
        for (let i = 0; i < localStorage.length; i++) {
            const key = localStorage.key(i);
            if (!key.startsWith(STORE)) continue;
            const name = key.slice(STORE.length), text = localStorage.getItem(key);
            if (!CHARACTER_FILE.test(name)) skipped.push(key);
            else if (text && in_play(text)) marks.push(name);
            else if (file_of(text)) sync_file(name);
            else skipped.push(key);
        }
        list_files();
        const notes = [];
        if (skipped.length) notes.push('Skipped in the browser\'s storage, not character files: ' + skipped.join(', '));
        const unstored = document.cookie.match(new RegExp('(?:^|; )' + UNSTORED + '=([^;]*)'));
        if (unstored) {
            notes.push(decodeURIComponent(unstored[1]));
            document.cookie = UNSTORED + '=; max-age=0; path=/';
        }
        say(notes.join(' '));
        (async () => {
            for (const name of marks) {
                const done = await lock(name);
                if (!done) continue;
                notes.push(take_back(name));
                sync_file(name);
                list_files();
                say(notes.join(' '));
                done();
            }
        })();
    }

    // The game's logs as the storage holds them, each its additions in the
    // order they were made.
    function read_logs() {
        const logs = new Map();
        const keys = [];
        for (let i = 0; i < localStorage.length; i++) if (localStorage.key(i).startsWith(LOG)) keys.push(localStorage.key(i));
        for (const key of keys.sort()) {
            const file = key.slice(LOG.length, key.lastIndexOf('/'));
            logs.set(file, (logs.get(file) || '') + localStorage.getItem(key));
        }
        logs.forEach((text, file) => {
            if (/^\w+\.txt$/.test(file)) FS.writeFile(file, text);
        });
    }

    function show_chronicle() {
        if (Module._web_chronicle) document.getElementById('chronicle_table').textContent = UTF8ToString(Module._web_chronicle());
    }

    // Another page stored, read or deleted a file: the game's copy and the
    // list follow, but for the file this page plays.
    function storage_changed(event) {
        if (event.storageArea === localStorage && event.key !== null && event.key.startsWith(LOG)) {
            read_logs();
            show_chronicle();
            return;
        }
        if (event.storageArea !== localStorage || (event.key !== null && !event.key.startsWith(STORE))) return;
        const names = event.key === null ? character_files() : [event.key.slice(STORE.length)];
        for (const name of names) if (CHARACTER_FILE.test(name) && name !== held) sync_file(name);
        list_files();
    }

    // Before the game reads `name`: the file as the storage holds it now,
    // and none while another page plays it; then the game goes on.
    async function fetch_file(name, wake_up) {
        try {
            if (await take(name)) {
                const back = take_back(name);
                if (back) say(back);
                sync_file(name);
            } else {
                say(name + ' is in play in another page of this browser.');
                if (FS.analyzePath(name).exists) FS.unlink(name);
            }
        } catch {
            say('The page could not look ' + name + ' up in the browser\'s storage.');
        }
        list_files();
        go_on(wake_up);
    }

    // The words for a store the browser refused.
    function refused(name, error) {
        if (error.name === 'QuotaExceededError')
            return 'The browser\'s storage is full: ' + name.replace(/\.plr$/, '') + ' was not stored. Delete a character or download it to free room.';
        return 'The browser refused to store ' + name + ': its storage may be turned off for this page.';
    }

    // A choice of the player's kept, or not where the storage is full or
    // turned off: it holds for this page all the same.
    function remember(key, kept) {
        try {
            if (kept) localStorage.setItem(key, '1');
            else localStorage.removeItem(key);
        } catch {
        }
    }

    // A store or a read of the game changed its file `name`; the browser's
    // storage is written at once, not in the background, so a character
    // stored as the page closes is kept. A read marks the entry. A store
    // the browser refuses puts the game's file back as the storage still
    // has it, and the game fails the store as on a full disk; one refused
    // as the page closes, which shows no status line, is told at the next
    // start.
    function keep_file(name) {
        const key = STORE + name;
        let kept = true;
        try {
            if (FS.analyzePath(name).exists) {
                const text = to_base64(FS.readFile(name));
                Module.recordings.with_room(() => localStorage.setItem(key, text));
                if (held === name) read_mark = null;
                say('');
            } else if (held === name) {
                const text = localStorage.getItem(key);
                if (text !== null && !in_play(text)) localStorage.setItem(key, read_mark = flip(text));
            }
        } catch (error) {
            const bytes = file_of(localStorage.getItem(key));
            if (bytes) FS.writeFile(name, bytes);
            else if (FS.analyzePath(name).exists) FS.unlink(name);
            say(refused(name, error));
            if (karth.gone) document.cookie = UNSTORED + '=' + encodeURIComponent('As the page was left: ' + refused(name, error)) +
                '; max-age=31536000; path=/; SameSite=Strict';
            kept = false;
        }
        list_files();
        return kept;
    }

    function download() {
        const name = stored.value;
        if (!name) return;
        const link = document.createElement('a');
        link.href = URL.createObjectURL(new Blob([FS.readFile(name)], {type: 'application/octet-stream'}));
        link.download = name;
        link.click();
        URL.revokeObjectURL(link.href);
    }

    // The file the game stores the character of `record` in.
    function file_name_of(record) {
        const at = Module._web_record_name();
        HEAPU8.set(record.subarray(0, NAME_SIZE), at);
        return UTF8ToString(Module._web_file_name());
    }

    function delete_stored() {
        const name = stored.value;
        if (!name || !confirm(`Delete ${name} from this browser? It cannot be brought back unless you downloaded it.`)) return;
        const text = localStorage.getItem(STORE + name);
        if (text !== null && in_play(text)) say(name + ' is in play in another page of this browser.');
        else {
            localStorage.removeItem(STORE + name);
            say(name + ' is deleted.');
        }
        sync_file(name);
        list_files();
    }

    // A file from the player's disk goes in under the name it had there,
    // made of letters and digits as the game's names are; a name already
    // stored is not replaced, the new file takes a number instead. A
    // character whose name would store it in another file takes the name of
    // its own, so that storing it never replaces another character. Only a
    // file of a record's size is read at all.
    function load(file) {
        if (file.size !== RECORD_SIZE) {
            say(file.name + ' is not a character file: it has ' + file.size + ' bytes, not ' + RECORD_SIZE + '.');
            return;
        }
        file.arrayBuffer().then((buffer) => {
            const base = file.name.replace(/\.plr$/i, '').replace(/[^A-Za-z0-9]/g, '').slice(0, 8) || 'loaded';
            // Taken here or by a character another page plays.
            const taken = (file) => FS.analyzePath(file).exists || localStorage.getItem(STORE + file) !== null;
            let name = base;
            for (let n = 1; taken(name + '.plr') && n < 10; n++) name = base.slice(0, 7) + n;
            if (taken(name + '.plr')) {
                say('Too many files named ' + base + ' are stored already.');
                return;
            }
            const record = new Uint8Array(buffer);
            const renamed = file_name_of(record) !== name + '.plr';
            if (renamed) {
                record.fill(0, 0, NAME_SIZE);
                for (let i = 0; i < name.length; i++) record[i] = name.charCodeAt(i);
            }
            FS.writeFile(name + '.plr', record);
            if (!keep_file(name + '.plr')) return;
            say(name + '.plr is stored' + (renamed ? ', its character renamed ' + name : '') +
                ': at the title menu press R and type ' + name + '.');
        });
    }

    function wake() {
        clearTimeout(timer);
        const wake_up = sleeping;
        sleeping = null;
        if (wake_up) go_on(wake_up);
    }

    // The game goes on from a wait until it waits again, or ends: its exit
    // unwinds to here.
    function go_on(wake_up) {
        try {
            wake_up();
        } catch (error) {
            if (!(error instanceof ExitStatus)) throw error;
        }
    }

    // Browsers open audio only on a gesture of the player.
    function start_audio() {
        if (!audio_wanted || audio || ended) return;
        audio = new AudioContext({sampleRate: 48000});
        audio_node = audio.createScriptProcessor(AUDIO_BUFFER, 0, 1);
        audio_node.onaudioprocess = (event) => {
            const out = event.outputBuffer.getChannelData(0);
            const at = Module._web_audio_fill() >> 1;
            let quiet = true;
            for (let i = 0; i < out.length; i++) {
                out[i] = muted ? 0 : HEAP16[at + i] / 32768;
                quiet = quiet && out[i] === 0;
            }
            quiet_fills = quiet ? quiet_fills + 1 : 0;
            if (quiet_fills >= QUIET_FILLS && !resting) {
                resting = true;
                audio.suspend();
            }
        };
        audio_node.connect(audio.destination);
        Module._web_audio_opened(audio.sampleRate, AUDIO_BUFFER);
    }

    function show_sound() {
        const button = document.getElementById('sound');
        button.textContent = muted ? 'Sound: off' : 'Sound: on';
    }

    function toggle_sound() {
        muted = !muted;
        remember(SOUND_OFF, muted);
        show_sound();
    }

    // The keys on a touch screen: each button gives the game its key, as
    // the keyboard would (a character, or a PC scan code); the text field
    // brings up the phone's own keyboard, for names and numbers.
    function touch_keys() {
        if (!(navigator.maxTouchPoints > 0 || matchMedia('(any-pointer: coarse)').matches)) return;
        document.body.classList.add('touch');
        const key = (ch, scan) => {
            start_audio();
            Module._web_key(ch, scan);
        };
        for (const button of document.querySelectorAll('#pad button')) {
            const {char, code, scan} = button.dataset;
            const ch = char ? char.charCodeAt(0) : Number(code || 0);
            button.addEventListener('click', () => key(ch, Number(scan || 0)));
        }
        // Keys of a hardware keyboard reach the game as keys, and never the
        // field; what a phone's keyboard types lands in it and goes on.
        const field = document.getElementById('type');
        field.addEventListener('input', () => {
            for (const c of field.value) if (c >= ' ' && c <= '~') key(c.charCodeAt(0), 0);
            field.value = '';
        });
        field.addEventListener('keydown', (event) => {
            if (event.key === 'Enter') field.blur();
        });
    }

    // The page's controls work from the keyboard as on any page: Tab goes
    // from one to the next (the game reads no Tab), and a control with the
    // focus takes the keys that work it; Escape, a click on the picture, or
    // any other key gives the keys back to the game. A control clicked or
    // tapped keeps no focus, so Enter and the blank go to the game.
    function controls_by_keyboard() {
        const CONTROL_KEYS = ['Enter', ' ', 'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Home', 'End', 'PageUp', 'PageDown'];
        const on_control = () => document.activeElement !== document.body && document.activeElement !== canvas;
        // Before the game's own listener, which is the document's.
        addEventListener('keydown', (event) => {
            const control = on_control();
            if (event.key === 'Tab' && (control || !event.shiftKey)) event.stopPropagation();
            else if (!control || document.activeElement.id === 'type') return;
            else if (event.key === 'Escape') {
                document.activeElement.blur();
                event.stopPropagation();
            } else if (CONTROL_KEYS.includes(event.key) && !event.altKey && !event.ctrlKey) event.stopPropagation();
            else document.activeElement.blur();
        }, true);
        for (const control of document.querySelectorAll('button, summary'))
            control.addEventListener('click', (event) => { if (event.detail) control.blur(); });
        document.getElementById('load').addEventListener('click', (event) => event.target.blur());
        area.addEventListener('pointerdown', () => document.activeElement.blur());
    }

    function leave() {
        karth.gone = true;
        karth.woken();
    }

    const karth = {
        gone: false,  // the page was hidden or closed
        sleep(ms, wake_up) {
            if (held !== null && !Module._web_in_play()) leave_play();
            sleeping = wake_up;
            if (ms < SHORTEST_TIMER_MS) messages.port2.postMessage(0);
            else timer = setTimeout(wake, Math.ceil(ms));
        },
        // The page's own line ("paused"), in the status line.
        note(text) {
            say(text);
            document.getElementById('pause').setAttribute('aria-pressed', text === 'paused' ? 'true' : 'false');
        },
        // A key came: the game wakes as soon as the key's event is done.
        woken() {
            if (sleeping) queueMicrotask(wake);
        },
        show(pixels) {
            // The benchmark times the page's load to the title by this mark.
            if (!performance.getEntriesByName('karthmoor-shown').length) performance.mark('karthmoor-shown');
            image.data.set(HEAPU8.subarray(pixels, pixels + WIDTH * HEIGHT * 4));
            bitmap_context.putImageData(image, 0, 0);
            draw();
            Module.reader.screen(UTF8ToString(Module._web_screen_text()));
        },
        full_screen() {
            if (document.fullscreenElement) document.exitFullscreen();
            else area.requestFullscreen();
        },
        keep_file,
        fetch_file,
        // The side panel: the keys the game waits for, what the game tells
        // (a line each), the messages kept since it was last given (a line
        // each), the map of the level.
        panel(keys, told, added, map) {
            panel_told.textContent = told;
            panel_told.hidden = told === '';
            // Each key with its word kept on one line.
            panel_keys.replaceChildren(...keys.split('  ').flatMap((key, i) => {
                const item = document.createElement('span');
                item.textContent = key;
                return i ? ['  ', item] : [item];
            }));
            for (const line of added.split('\n')) {
                if (!line) continue;
                const item = document.createElement('li');
                item.textContent = line;
                panel_messages.append(item);
            }
            while (panel_messages.childElementCount > PANEL_MESSAGES) panel_messages.firstElementChild.remove();
            panel_messages.scrollTop = panel_messages.scrollHeight;
            panel_map.textContent = map;
            Module.reader.panel(keys, added);
        },
        // The rows of the map: as many as its place beside the picture
        // holds, the heading among them; below it, fewer, for the page
        // scrolls to them.
        map_rows() {
            if (!wide.matches) return NARROW_MAP_ROWS;
            const line = parseFloat(getComputedStyle(panel_map).lineHeight) || 15;
            return Math.max(2, Math.min(MAP_ROWS, Math.floor(panel_map.clientHeight / line)));
        },
        audio_wanted() { audio_wanted = true; },
        // The speaker sounds: a resting audio wakes, even one still going to
        // rest, and plays the sound from its first step, however long the
        // browser takes to resume it.
        audio_sounds() {
            quiet_fills = 0;
            if (!resting) return;
            resting = false;
            Module._web_audio_opened(audio.sampleRate, AUDIO_BUFFER);
            // A game that ends meanwhile closes the audio, and the resume is given up.
            audio.resume().catch(() => {});
        },
        audio_close() {
            if (!audio) return;
            audio_node.disconnect();
            audio.close();
        },
        // Lost to a full storage, an addition is lost alone: the game says
        // nothing of its logs.
        line_added(file, text) {
            try {
                Module.recordings.with_room(() => localStorage.setItem(LOG + file + '/' + Module.recordings.stamp(), text));
            } catch {
            }
            show_chronicle();
        },
        // `recording`: the file the game was recorded in, '' when none was.
        ended(recording) {
            if (held !== null && !Module._web_in_play()) leave_play();
            let_go();
            ended = true;
            const told = recording ? Module.recordings.keep(recording) : '';
            say(told + 'The game has ended: press a key to play again.');
            // Not the key that ended the game, whose event may still be on its way.
            setTimeout(() => {
                document.addEventListener('keydown', () => location.reload());
                document.getElementById('pad').addEventListener('click', () => location.reload());
            });
        },
    };

    // A replay plays with none of the storage: the game's folder stays empty.
    if (Module.recordings.replaying) (Module.preRun = Module.preRun || []).push(list_files);
    else {
        (Module.preRun = Module.preRun || []).push(read_storage, read_logs);
        addEventListener('storage', storage_changed);
    }
    (Module.postRun = Module.postRun || []).push(show_chronicle);
    document.addEventListener('keydown', start_audio, true);
    // A page that was left comes back with the game started again, its
    // character stored.
    document.addEventListener('visibilitychange', () => {
        if (document.visibilityState === 'hidden') leave();
        else if (ended) location.reload();
    });
    window.addEventListener('pagehide', leave);
    // The window resized, full screen, the help folded: the picture's area
    // changes. It is fit once the game's code is there, before the game starts.
    Module.onRuntimeInitialized = () => {
        fit();
        new ResizeObserver(fit).observe(area);
    };
    document.getElementById('full').addEventListener('click', karth.full_screen);
    document.getElementById('download').addEventListener('click', download);
    document.getElementById('delete').addEventListener('click', delete_stored);
    document.getElementById('sound').addEventListener('click', toggle_sound);
    document.getElementById('pause').addEventListener('click', () => Module._web_pause());
    const help = document.getElementById('help');
    help.open = localStorage.getItem(HELP_FOLDED) === null;
    help.addEventListener('toggle', () => remember(HELP_FOLDED, !help.open));
    document.getElementById('load').addEventListener('change', (event) => {
        say('');
        if (event.target.files.length) load(event.target.files[0]);
        event.target.value = '';
    });
    controls_by_keyboard();
    show_sound();
    touch_keys();
    return karth;
})();
