// The page round the game: the canvas and its whole-number scaling, the
// buttons, the character files in the browser's storage, the audio, and the
// waits that give the browser its turn while the game sleeps.
Module.karth = (function () {
    const WIDTH = 320, HEIGHT = 200;
    const STORE = 'karthmoor/';  // storage keys: STORE + file name, the bytes in base64
    const CHARACTER_FILE = /^[^.][^/]*\.plr$/;  // not the temporary files of a store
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
    const panel_keys = document.getElementById('panel_keys');
    const panel_messages = document.getElementById('panel_messages');
    const panel_map = document.getElementById('panel_map');
    const PANEL_MESSAGES = 400;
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

    // The files the browser keeps go into the game's directory before it starts.
    function read_storage() {
        for (let i = 0; i < localStorage.length; i++) {
            const key = localStorage.key(i);
            if (key.startsWith(STORE)) FS.writeFile(key.slice(STORE.length), from_base64(localStorage.getItem(key)));
        }
        list_files();
    }

    // The browser's storage is written at once, not in the background, so a
    // character stored as the page closes is kept.
    function save_files() {
        say('');
        const names = character_files();
        try {
            for (const name of names) localStorage.setItem(STORE + name, to_base64(FS.readFile(name)));
            const gone = [];
            for (let i = 0; i < localStorage.length; i++) {
                const key = localStorage.key(i);
                if (key.startsWith(STORE) && !names.includes(key.slice(STORE.length))) gone.push(key);
            }
            for (const key of gone) localStorage.removeItem(key);
        } catch (error) {
            say('The browser would not keep the character files: ' + error.message);
        }
        list_files();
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

    // A file from the player's disk goes in under the name it had there,
    // made of letters and digits as the game's names are; a name already
    // stored is not replaced, the new file takes a number instead.
    function load(file) {
        file.arrayBuffer().then((buffer) => {
            const base = file.name.replace(/\.plr$/i, '').replace(/[^A-Za-z0-9]/g, '').slice(0, 8) || 'loaded';
            const taken = new Set(FS.readdir('.'));
            let name = base;
            for (let n = 1; taken.has(name + '.plr') && n < 10; n++) name = base.slice(0, 7) + n;
            if (taken.has(name + '.plr')) {
                say('Too many files named ' + base + ' are stored already.');
                return;
            }
            FS.writeFile(name + '.plr', new Uint8Array(buffer));
            save_files();
            say(name + '.plr is stored: at the title menu press R and type ' + name + '.');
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
        save_files,
        // The side panel: the keys the game waits for, the messages kept
        // since it was last given (a line each), the map of the level.
        panel(keys, added, map) {
            panel_keys.textContent = keys;
            for (const line of added.split('\n')) {
                if (!line) continue;
                const item = document.createElement('li');
                item.textContent = line;
                panel_messages.append(item);
            }
            while (panel_messages.childElementCount > PANEL_MESSAGES) panel_messages.firstElementChild.remove();
            panel_messages.scrollTop = panel_messages.scrollHeight;
            panel_map.textContent = map;
        },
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
