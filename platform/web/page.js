// The page round the game: the canvas and its whole-number scaling, the
// buttons, the character files in the browser's storage, the audio, and the
// waits that give the browser its turn while the game sleeps.
Module.karth = (function () {
    const WIDTH = 320, HEIGHT = 200;
    const STORE = 'karthmoor/';  // storage keys: STORE + file name, the bytes in base64
    const CHARACTER_FILE = /^\w{1,8}\.plr$/;  // the names the game gives its files
    const RECORD_SIZE = 466, NAME_SIZE = 42;  // a character file, the name at its start
    const AUDIO_BUFFER = 1024;  // samples a fill
    const QUIET_FILLS = 50;  // about a second of silence, and the audio rests until the speaker sounds again

    const area = document.getElementById('screen');
    const canvas = document.getElementById('canvas');
    const context = canvas.getContext('2d', {alpha: false});
    const bitmap = document.createElement('canvas');
    bitmap.width = WIDTH;
    bitmap.height = HEIGHT;
    const bitmap_context = bitmap.getContext('2d');
    const image = bitmap_context.createImageData(WIDTH, HEIGHT);
    const status = document.getElementById('status');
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
    let audio_wanted = false, audio = null, audio_node = null, quiet_fills = 0;

    function draw() {
        context.imageSmoothingEnabled = false;
        context.drawImage(bitmap, 0, 0, canvas.width, canvas.height);
    }

    // Each pixel of the bitmap a block of fx by fy pixels of the display,
    // whole numbers as near the 5 by 6 of the original screen's 4:3 as the
    // area takes (exactly 5 by 6 at 1600 x 1200), centred on black.
    function fit() {
        const ratio = window.devicePixelRatio || 1;
        const box = area.getBoundingClientRect();
        const room_x = Math.floor(box.width * ratio / WIDTH), room_y = Math.floor(box.height * ratio / HEIGHT);
        let fx = 1, fy = 1;
        for (let y = room_y; y >= 1; y--) {
            const x = Math.max(1, Math.round(y * 5 / 6));
            if (x <= room_x) {
                fx = x;
                fy = y;
                break;
            }
        }
        canvas.width = WIDTH * fx;
        canvas.height = HEIGHT * fy;
        canvas.style.width = canvas.width / ratio + 'px';
        canvas.style.height = canvas.height / ratio + 'px';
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
    }

    // The files the browser keeps go into the game's directory before it
    // starts; an entry that holds no character file (another page's, or
    // one spoilt by hand) is left where it is and named, and the game starts.
    function read_storage() {
        const skipped = [];
        for (let i = 0; i < localStorage.length; i++) {
            const key = localStorage.key(i);
            if (!key.startsWith(STORE)) continue;
            const name = key.slice(STORE.length);
            let bytes = null;
            try {
                if (CHARACTER_FILE.test(name)) bytes = from_base64(localStorage.getItem(key));
            } catch {
                // not base64
            }
            if (bytes) FS.writeFile(name, bytes);
            else skipped.push(key);
        }
        list_files();
        if (skipped.length) say('Skipped in the browser\'s storage, not character files: ' + skipped.join(', '));
    }

    // A store or a read of the game changed its file `name`; the browser's
    // storage is written at once, not in the background, so a character
    // stored as the page closes is kept. A store the browser refuses (its
    // storage full) puts the game's file back as the storage still has it,
    // and the game fails the store as on a full disk.
    function keep_file(name) {
        const key = STORE + name;
        let kept = true;
        try {
            if (FS.analyzePath(name).exists) localStorage.setItem(key, to_base64(FS.readFile(name)));
            else localStorage.removeItem(key);
            say('');
        } catch (error) {
            const held = localStorage.getItem(key);
            if (held === null) FS.unlink(name);
            else FS.writeFile(name, from_base64(held));
            say('The browser would not keep ' + name + ': ' + error.message);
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
            const taken = new Set(FS.readdir('.'));
            let name = base;
            for (let n = 1; taken.has(name + '.plr') && n < 10; n++) name = base.slice(0, 7) + n;
            if (taken.has(name + '.plr')) {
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
        if (!wake_up) return;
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
                out[i] = HEAP16[at + i] / 32768;
                quiet = quiet && out[i] === 0;
            }
            quiet_fills = quiet ? quiet_fills + 1 : 0;
            if (quiet_fills >= QUIET_FILLS && audio.state === 'running') audio.suspend();
        };
        audio_node.connect(audio.destination);
        Module._web_audio_opened(audio.sampleRate, AUDIO_BUFFER);
    }

    function leave() {
        karth.gone = true;
        karth.woken();
    }

    const karth = {
        gone: false,  // the page was hidden or closed
        sleep(ms, wake_up) {
            sleeping = wake_up;
            if (ms < SHORTEST_TIMER_MS) messages.port2.postMessage(0);
            else timer = setTimeout(wake, Math.ceil(ms));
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
        },
        full_screen() {
            if (document.fullscreenElement) document.exitFullscreen();
            else area.requestFullscreen();
        },
        keep_file,
        audio_wanted() { audio_wanted = true; },
        audio_sounds() {
            quiet_fills = 0;
            if (audio.state === 'suspended') audio.resume();
        },
        audio_close() {
            if (!audio) return;
            audio_node.disconnect();
            audio.close();
        },
        ended() {
            ended = true;
            say('The game has ended: press a key to play again.');
            // Not the key that ended the game, whose event may still be on its way.
            setTimeout(() => document.addEventListener('keydown', () => location.reload()));
        },
    };

    (Module.preRun = Module.preRun || []).push(read_storage);
    document.addEventListener('keydown', start_audio, true);
    // A page that was left comes back with the game started again, its
    // character stored.
    document.addEventListener('visibilitychange', () => {
        if (document.visibilityState === 'hidden') leave();
        else if (ended) location.reload();
    });
    window.addEventListener('pagehide', leave);
    window.addEventListener('resize', fit);
    document.addEventListener('fullscreenchange', fit);
    document.getElementById('full').addEventListener('click', karth.full_screen);
    document.getElementById('download').addEventListener('click', download);
    document.getElementById('load').addEventListener('change', (event) => {
        say('');
        if (event.target.files.length) load(event.target.files[0]);
        event.target.value = '';
    });
    // A button keeps no focus, so Enter and the blank go to the game.
    for (const button of document.querySelectorAll('button, input')) button.addEventListener('focus', () => button.blur());
    fit();
    return karth;
})();
