// The web build in headless Chromium: every case, or those named, one
// after another in one browser:
//   node web.mjs BUILD_WEB DUNGEON_SCRIPT MAKE_HERO [CASE...]
// Each case has browser contexts of its own, as empty as a new profile (no
// storage, locks or cookies of another case reach it), and a folder of its
// own; it fails on any console error of its pages. Waits are for what the
// page shows or stores, never for a time, so the game's chances (drawn
// from the time between keys) change nothing.
import {execFileSync, spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {chromium} from 'playwright-core';
import {CHROMIUM, VIEWPORT, WAIT_MS, canvas_differs, open_page, screen_text, start, stored_files, wait_for_stored, wait_for_text}
    from './page_lib.mjs';
import {serve} from '../../tools/serve_web.mjs';

const [web, driver, make_hero] = process.argv.slice(2, 5).map((a) => path.resolve(a));
const wanted = process.argv.slice(5);
const MENU = 'Would you like to:';
const RECORD_SIZE = 466;
const GOLD_AT = 54;  // where the record keeps the gold

function fail(message) {
    throw new Error(message);
}

// The driver's output for a script, in the directory `dir`.
function driver_run(script, dir) {
    return execFileSync(driver, ['--colour'], {input: script, cwd: dir, encoding: 'utf8'});
}

// The walls and doors of the map window (rows 0 to 18, columns 0 to 21):
// what a place's neighbourhood alone decides, whatever lies on the floor.
function walls(text) {
    return text.split('\n').slice(0, 19).map((row) => [...row].slice(0, 22).map((c) => (c === '?' || c.charCodeAt(0) > 126 ? '#' : ' ')).join('')).join('\n');
}

function last_screen(output) {
    const screens = output.split('--\n').filter((s) => s.trim());
    return screens[screens.length - 1];
}

// The hero of make_hero, written by the native build into the case's
// folder `work`, in DIR; `gold` makes it another hero of the same name.
function hero_file(work, dir = 'native', gold = 0) {
    const where = path.join(work, dir);
    fs.mkdirSync(where, {recursive: true});
    execFileSync(make_hero, ['Hero'], {cwd: where});
    const file = path.join(where, 'Hero.plr');
    if (gold) {
        const bytes = fs.readFileSync(file);
        bytes.writeDoubleLE(gold, GOLD_AT);
        fs.writeFileSync(file, bytes);
    }
    return file;
}

// The walls round (39, 12), a step south of the start place, as the driver draws them.
function walls_south_of_start(work) {
    // Each key waits out the picture loads before it, whose key discards would take it otherwise.
    const script = 'polls 3\nkey r\npolls 1\ntype Hero\nkey enter\npolls 9\nkey s\npolls 76\nkey x\nscreen\n';
    return walls(last_screen(driver_run(script, path.dirname(hero_file(work, 'south')))));
}

const message_rows = (text) => text.split('\n').slice(20).join('\n');

const status_text = (page) => page.evaluate(() => document.getElementById('status').textContent);

// Until the page's status line shows `want` (a RegExp); gives the line.
async function wait_for_status(page, want) {
    try {
        await page.waitForFunction((re) => new RegExp(re).test(document.getElementById('status').textContent),
            want.source, {timeout: WAIT_MS, polling: 20});
    } catch {
        fail(`the status line says "${await status_text(page)}", not ${want}`);
    }
    return status_text(page);
}

// Through the button, as the player picks a file on disk; gives the name
// the page tells the player to type.
async function load_through_button(page, file) {
    await page.setInputFiles('#load', file);
    const said = await wait_for_status(page, /at the title menu press R and type \w+\./);
    return said.match(/type (\w+)\./)[1];
}

// The storage filled with junk until the browser refuses even a byte more.
function fill_storage(page) {
    return page.evaluate(() => {
        for (let size = 1 << 22, n = 0; size >= 1;) {
            try {
                localStorage.setItem('junk/' + n, 'x'.repeat(size));
                n++;
            } catch {
                size >>= 1;
            }
        }
    });
}

function empty_storage(page) {
    return page.evaluate(() => {
        for (const key of Object.keys(localStorage)) if (key.startsWith('junk/')) localStorage.removeItem(key);
    });
}

// The character files in the page's list of stored ones.
const listed = (page) => page.evaluate(() => [...document.getElementById('stored').options].map((o) => o.value));

async function read_in(page, name) {
    await wait_for_text(page, MENU);
    await page.keyboard.press('r');
    await wait_for_text(page, 'your name?');
    await page.keyboard.type(name);
    await page.keyboard.press('Enter');
}

// The prompts the hero may meet on its way, whatever the chances draw, and
// the key that gets it past each: it stays on the level, leaves alone what it
// finds (any key but Enter declines), and kills with its first blow a monster
// that comes all the same.
const ANSWERS = [
    [/press fight, cast, or evade/, 'f'],
    [/or stay on the same level\?/, 's'],
    [/<RET>|<ret>/, 'n'],
];

// Answers the prompts until the message area shows `want`, by the table
// `answers` and the way `press` gives a key; gives the prompts answered, or
// null when the whole screen shows `stop` first.
async function answer_until(page, want, answers = ANSWERS, press = (key) => page.keyboard.press(key), stop = null) {
    const answered = [];
    for (;;) {
        const text = await screen_text(page), messages = message_rows(text);
        if (want.test(messages)) return answered;
        if (stop && stop.test(text)) return null;
        const answer = answers.find(([prompt]) => prompt.test(messages));
        if (answer) {
            answered.push(answer[0]);
            await press(answer[1]);
        }
        // A key is taken, or the game goes on by itself, before the next look.
        try {
            await page.waitForFunction((was) =>
                Module.UTF8ToString(Module._web_screen_text()).split('\n').slice(20).join('\n') !== was,
                messages, {polling: 5, timeout: WAIT_MS});
        } catch {
            fail(`the game stays at\n${text}`);
        }
    }
}

const COMMAND_PROMPT = /^->/m;

// How a case gives the game its keys: the keyboard, or on a phone the
// page's keys and the field for names; `evading`, the answers of a
// character that keeps away from the monsters it meets.
const keyboard = (page) => ({
    press: (key) => page.keyboard.press(key), type: (text) => page.keyboard.type(text),
    start: 's', enter: 'Enter', yes: 'y', evading: [[ANSWERS[0][0], 'e'], ...ANSWERS.slice(1)],
});

// Makes a character named `name` and takes it to its first command. A
// monster may come first: the character evades it, and should it die all
// the same, another is made.
async function new_character(page, name, input = keyboard(page)) {
    for (let made = 0; ; made++) {
        if (made === 5) fail('five new characters died before their first command');
        await wait_for_text(page, MENU);
        await input.press(input.start);
        await wait_for_text(page, '<RET> to use stats');
        await input.press(input.enter);
        await wait_for_text(page, 'your name, noble sire?');
        await input.type(name);
        await wait_for_text(page, 'your name, noble sire? ' + name);
        await input.press(input.enter);
        await wait_for_text(page, name.padEnd(7) + 'LVL 1');
        if (await answer_until(page, COMMAND_PROMPT, input.evading, input.press, /do you wish to play again\?/)) return;
        await input.press(input.yes);
    }
}

// From the moment the screen shows `text`, the game is held in the pause
// it is in, however busy the machine, until the page is left; `held` tells
// that it is.
function hold_at(page, text) {
    return page.evaluate((t) => {
        const sleep = Module.karth.sleep;
        Module.karth.sleep = (ms, wake_up) => {
            window.held = Module.UTF8ToString(Module._web_screen_text()).includes(t);
            sleep(held ? 2 ** 31 - 1 : ms, wake_up);
        };
    }, text);
}

// A turn of the hero's, begun by `act` (a key, or none: the game's own turn
// after five seconds), shows in its hit points, which its ring raises as
// the next turn begins, or before that in what the turn asks (a monster met
// on the way fights first) or writes after the prompt. Gives whether the
// hero fought, the prompts answered by `answers` and `press`.
async function turn(page, act, answers = ANSWERS, press = (key) => page.keyboard.press(key)) {
    const hp = () => Number(Module.UTF8ToString(Module._web_screen_text()).match(/HP +(\d+)\//)[1]);
    const before = await page.evaluate(hp);
    await act();
    await page.waitForFunction((was) => {
        const text = Module.UTF8ToString(Module._web_screen_text());
        return Number(text.match(/HP +(\d+)\//)[1]) > was || !/^->\s*$/.test(text.split('\n').slice(20).join('\n'));
    }, before, {polling: 5, timeout: WAIT_MS});
    // The prompt of the next turn, with nothing after it ("->STAY" is this one's).
    return (await answer_until(page, /^->\s*$/, answers, press)).includes(answers[0][0]);
}

// The tab hidden or shown, as the browser tells the page.
const set_visibility = (page, state) => page.evaluate((s) => {
    Object.defineProperty(document, 'visibilityState', {value: s, configurable: true});
    document.dispatchEvent(new Event('visibilitychange'));
}, state);

// The character falls on its sword, and the game asks whether to play again.
async function fall_on_sword(page) {
    await page.keyboard.press('q');
    await wait_for_text(page, 'are you sure?');
    await page.keyboard.press('y');
    await wait_for_text(page, 'do you wish to play again?');
}

// An R that finds no file, and the title menu again.
async function read_refused(page, name) {
    await read_in(page, name);
    await wait_for_text(page, 'Cannot find character file');
    await wait_for_text(page, /^(?![^]*Cannot find)[^]*Would you like to:/, 'the title menu again');
}

// Reads the hero in and takes it to the command prompt.
async function hero_at_start(page, name = 'Hero') {
    await read_in(page, name);
    await wait_for_text(page, name.padEnd(7) + 'LVL 10');
    await answer_until(page, COMMAND_PROMPT);
}

// A step south: the hero's regeneration shows the turn in the panel, and the
// map window the walls of the new place.
async function step_south(page, want_walls) {
    const hp = (text) => Number(text.match(/HP +(\d+)\//)[1]);
    const before = hp(await screen_text(page));
    await page.keyboard.press('ArrowDown');
    await wait_for_text(page, new RegExp(`HP +${before + 1000}/`), `HP ${before + 1000} after the step`);
    const got = walls(await screen_text(page));
    if (got !== want_walls) fail(`after the step the map window has the walls\n${got}\nnot\n${want_walls}`);
    await answer_until(page, COMMAND_PROMPT);
}

function check_hero_record(bytes, x, y, name = 'Hero') {
    if (bytes.length !== RECORD_SIZE) fail(`the stored file has ${bytes.length} bytes`);
    if (bytes.subarray(0, name.length + 1).toString('latin1') !== name + '\0') fail(`the stored file holds another name than ${name}`);
    const at = [bytes.readInt16LE(84), bytes.readInt16LE(86)];
    if (at[0] !== x || at[1] !== y) fail(`the stored hero stands at ${at}, not ${x},${y}`);
}

const cases = {
    // The page loads without an error and its canvas shows the title exactly
    // as the driver draws it, each pixel 5 x 6, centred on black.
    async title({browser, site, work}) {
        driver_run(`bitmap ${path.join(work, 'title.png')}\n`, work);
        const want = fs.readFileSync(path.join(work, 'title.png'));
        const context = await browser.newContext({viewport: VIEWPORT});
        const page = await open_page(context, site.url);
        await wait_for_text(page, MENU);
        let differs = 'never compared';
        for (let tries = 0; tries < 200 && (differs = await canvas_differs(page, want)); tries++)
            await page.waitForFunction(() => new Promise((r) => requestAnimationFrame(() => r(true))));
        if (differs) fail(`the canvas does not show the title: ${differs}`);
        // With the key list folded away the page leaves the picture 1600 x 1200 or more.
        if (!(await page.evaluate(() => document.getElementById('help').open))) fail('the key list is folded at first');
        await page.click('#help summary');
        await page.waitForFunction(() => document.getElementById('canvas').getBoundingClientRect().width === 1600);
        const box = await page.evaluate(() => {
            const c = document.getElementById('canvas').getBoundingClientRect();
            const a = document.getElementById('screen').getBoundingClientRect();
            return {w: c.width, h: c.height, left: c.left - a.left, right: a.right - c.right, top: c.top - a.top, bottom: a.bottom - c.bottom};
        });
        if (box.w !== 1600 || box.h !== 1200) fail(`the canvas is shown at ${box.w} x ${box.h}`);
        if (Math.abs(box.left - box.right) > 1 || Math.abs(box.top - box.bottom) > 1) fail(`the canvas is not centred: ${JSON.stringify(box)}`);
        // The button takes the picture's area to full screen, F11 back.
        const full = () => page.evaluate(() => document.fullscreenElement?.id ?? null);
        await page.click('#full');
        await page.waitForFunction(() => document.fullscreenElement?.id === 'screen').catch(() => {});
        if ((await full()) !== 'screen') fail(`the full-screen button put ${await full()} in full screen`);
        await page.keyboard.press('F11');
        await page.waitForFunction(() => document.fullscreenElement === null).catch(() => {});
        if ((await full()) !== null) fail('F11 did not leave full screen');
        return [page];
    },

    // Keys make a character: rolls thrown away with keys whose browser
    // meaning (help, find, scrolling) is suppressed, a roll kept
    // with Enter, a name typed with a shifted letter and mended with
    // Backspace. Ctrl-C is the browser's, to copy: the game goes on.
    async new_character({browser, site}) {
        const page = await open_page(await browser.newContext({viewport: VIEWPORT}), site.url);
        await wait_for_text(page, MENU);
        await page.keyboard.press('s');
        await wait_for_text(page, '<RET> to use stats');
        await page.evaluate(() => {
            window.let_through = [];
            addEventListener('keydown', (e) => { if (!e.defaultPrevented) let_through.push(e.key); });
        });
        for (const key of ['F1', 'F3', 'F10', '/', "'", 'Space', 'ArrowDown', 'PageDown', 'Backspace'])
            await page.keyboard.press(key);
        const let_through = await page.evaluate(() => let_through);
        if (let_through.length) fail(`the browser kept its meaning of ${let_through}`);
        await page.keyboard.press('Enter');
        await wait_for_text(page, 'your name, noble sire?');
        await page.evaluate(() => { let_through = []; });
        await page.keyboard.press('Control+c');
        const copied = await page.evaluate(() => let_through);
        if (!copied.includes('c')) fail(`Ctrl-C did not keep the browser's meaning: ${copied}`);
        await page.keyboard.type('Brannox');
        await page.keyboard.press('Backspace');
        await page.keyboard.press('c');
        await page.keyboard.press('Enter');
        await wait_for_text(page, 'BrannocLVL 1');
        return [page];
    },

    // A character falls on its sword: at the title menu the panel tells its
    // end, and the chronicle beside the stored characters holds it, kept in
    // the browser's storage through a reload.
    async chronicle({browser, site}) {
        const page = await open_page(await browser.newContext({viewport: VIEWPORT}), site.url);
        await new_character(page, 'Wren');
        await fall_on_sword(page);
        await page.keyboard.press('y');
        await wait_for_text(page, MENU);
        const shows = (id, want) => page.waitForFunction(([i, w]) => document.getElementById(i).textContent.includes(w),
            [id, want], {timeout: WAIT_MS, polling: 20}).catch(async () =>
            fail(`#${id} shows "${await page.evaluate((i) => document.getElementById(i).textContent, id)}", not "${want}"`));
        await shows('panel_told', 'Wren L1: fell on its sword');
        await shows('chronicle_table', 'fell on its sword');
        await page.reload();
        await wait_for_text(page, MENU);
        await shows('chronicle_table', 'fell on its sword');
        await shows('panel_told', 'Wren L1: fell on its sword');
        return [page];
    },

    // A hero written by the native build goes in through the button, is read
    // in with R (its entry then holds no stored file), walks a step and is
    // stored with F4; after a reload, R reads it back where it was, and the
    // download button gives the stored file byte for byte.
    async hero({browser, site, work}) {
        const want_walls = walls_south_of_start(work);
        const context = await browser.newContext({viewport: VIEWPORT, acceptDownloads: true});
        const page = await open_page(context, site.url);
        await wait_for_text(page, MENU);
        const name = await load_through_button(page, hero_file(work));
        if (name !== 'Hero') fail(`the hero was stored as ${name}`);
        await hero_at_start(page);
        if (Object.keys(await stored_files(page)).length) fail('reading the hero in left its file in the storage');
        await step_south(page, want_walls);
        await page.keyboard.press('F4');
        await wait_for_text(page, MENU);
        const stored = await wait_for_stored(page, 'Hero.plr');
        check_hero_record(stored, 39, 12);
        const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
        const downloaded = fs.readFileSync(await download.path());
        if (!downloaded.equals(stored)) fail('the downloaded file is not the stored one');
        await page.reload();
        await hero_at_start(page);
        const got = walls(await screen_text(page));
        if (got !== want_walls) fail(`read back, the hero is not where it was stored:\n${got}`);
        return [page];
    },

    // Files that are no character files. An upload of another size than a
    // record's is refused at once, unread however large. Storage entries
    // that hold no file of the game (not base64, no file name, a folder)
    // are named in the status line and the game starts all the same; a
    // short file there is refused by the game's reader. The stored hero
    // stays whole and plays.
    async bad_file({browser, site, work}) {
        const page = await open_page(await browser.newContext({viewport: VIEWPORT}), site.url);
        await wait_for_text(page, MENU);
        const hero_path = hero_file(work);
        const hero = fs.readFileSync(hero_path);
        await load_through_button(page, hero_path);
        await page.evaluate(() => {
            window.read_sizes = [];
            const read = Blob.prototype.arrayBuffer;
            Blob.prototype.arrayBuffer = function () { read_sizes.push(this.size); return read.call(this); };
        });
        for (const size of [100, RECORD_SIZE - 1, RECORD_SIZE + 1, 8 << 20]) {
            const junk = path.join(work, `junk${size}`, 'Hero.plr');
            fs.mkdirSync(path.dirname(junk));
            fs.writeFileSync(junk, Buffer.alloc(size, 'not a character '));
            await page.setInputFiles('#load', junk);
            await wait_for_status(page, new RegExp(`^Hero\\.plr is not a character file: it has ${size} bytes`));
        }
        const read_sizes = await page.evaluate(() => read_sizes);
        if (read_sizes.length) fail(`the page read uploads of ${read_sizes} bytes`);
        if ((await listed(page)).join() !== 'Hero.plr') fail(`the page lists ${await listed(page)}`);

        const bad = ['karthmoor/', 'karthmoor/sub/x.plr', 'karthmoor/Odd.plr', 'karthmoor/.Hero.plr.1.tmp'];
        await page.evaluate((keys) => {
            for (const key of keys) localStorage.setItem(key, key.endsWith('Odd.plr') ? 'not base64 at all!' : btoa('x'.repeat(466)));
            localStorage.setItem('karthmoor/Short.plr', btoa('a short file'));
        }, bad);
        await page.reload();
        await wait_for_text(page, MENU);
        const said = await status_text(page);
        const unnamed = bad.filter((key) => !said.includes(key));
        if (unnamed.length || said.includes('Short')) fail(`the status line says "${said}"`);
        await read_in(page, 'Short');
        // The status line that follows runs off the 40 columns, as it does in every build.
        await wait_for_text(page, 'Error while reading character file');
        await wait_for_text(page, /^(?![^]*Error while)[^]*Would you like to:/, 'the title menu again');
        const files = await stored_files(page);
        if (!files['Hero.plr'] || !files['Hero.plr'].equals(hero)) fail('the stored hero was lost or changed');
        await hero_at_start(page);
        return [page];
    },

    // A character read in keeps the room it had: with the browser's storage
    // full to the last byte it is stored as the tab closes, and with F4. A
    // store writes only its own file, and one without room kept for it (a
    // new character's) fails in the game as on a full disk: the game says
    // so and plays on, the page says why in its own words, and the storage
    // keeps what it had. An upload that cannot be kept says so and is not
    // listed. With room again the new character is stored.
    async storage_full({browser, site, work}) {
        const context = await browser.newContext({viewport: VIEWPORT});
        // The browser saves the junk late, over its hourly budget of writes,
        // and may drop what it has not saved once no page of the site has
        // the storage open (seen on a busy machine): a page of the site
        // stays open throughout, so that the storage is still full when the
        // next page opens.
        const keeper = await open_page(context, site.url + 'playing.html');
        await keeper.evaluate(() => localStorage.length);
        const page = await open_page(context, site.url);
        await wait_for_text(page, MENU);
        await load_through_button(page, hero_file(work));
        // Another page of the browser stores its own character meanwhile.
        const other = Buffer.from(fs.readFileSync(hero_file(work, 'other')));
        other.write('Other\0', 'latin1');
        await page.evaluate((b64) => localStorage.setItem('karthmoor/Other.plr', b64), other.toString('base64'));
        await hero_at_start(page);
        await fill_storage(page);
        await page.close({runBeforeUnload: true});
        const next = await open_page(context, site.url);
        check_hero_record(await wait_for_stored(next, 'Hero.plr'), 39, 11);
        await hero_at_start(next);
        await next.keyboard.press('F4');
        await wait_for_text(next, '[character written]');
        await wait_for_text(next, MENU);

        await new_character(next, 'Newbie');
        await next.keyboard.press('F4');
        await wait_for_text(next, 'Error writing character file');
        const said = await wait_for_status(next, /^The browser's storage is full: Newbie was not stored\. Delete a character or download it to free room\./);
        if (/setItem|quota/i.test(said)) fail(`the status line gives the browser's words: ${said}`);
        await answer_until(next, COMMAND_PROMPT);
        if ((await listed(next)).join() !== 'Hero.plr,Other.plr') fail(`after the failed store the page lists ${await listed(next)}`);

        const second = path.join(work, 'second', 'Second.plr');
        fs.mkdirSync(path.dirname(second));
        fs.copyFileSync(hero_file(work, 'copy'), second);
        await next.setInputFiles('#load', second);
        await wait_for_status(next, /^The browser's storage is full: Second was not stored\./);
        if ((await listed(next)).join() !== 'Hero.plr,Other.plr') fail(`the page lists ${await listed(next)}`);

        await empty_storage(next);
        await next.keyboard.press('F4');
        await wait_for_text(next, MENU);
        if ((await wait_for_stored(next, 'Newbie.plr')).length !== RECORD_SIZE) fail('Newbie.plr is not a record');
        const files = await stored_files(next);
        if (Object.keys(files).sort().join() !== 'Hero.plr,Newbie.plr,Other.plr') fail(`the storage holds ${Object.keys(files)}`);
        if (!files['Other.plr'].equals(other)) fail("the stores changed the other page's character");
        return [page, next];
    },

    // A store the browser refuses for another reason than room (its storage
    // turned off for the page) fails in the game as on a full disk, told in
    // the page's own words; one refused as the tab closes, where no status
    // line is seen, is told by the next page at its start, and the character
    // read in comes back as it was read.
    async store_refused({browser, site, work}) {
        const context = await browser.newContext({viewport: VIEWPORT});
        const page = await open_page(context, site.url);
        await wait_for_text(page, MENU);
        await load_through_button(page, hero_file(work));
        await hero_at_start(page);
        await page.evaluate(() => {
            const set = Storage.prototype.setItem;
            Storage.prototype.setItem = function (key, value) {
                if (key.startsWith('karthmoor/')) throw new DOMException('The operation is insecure.', 'SecurityError');
                return set.call(this, key, value);
            };
        });
        await page.keyboard.press('F4');
        await wait_for_text(page, 'Error writing character file');
        await wait_for_status(page, /^The browser refused to store Hero\.plr: its storage may be turned off/);
        await answer_until(page, COMMAND_PROMPT);
        await page.close({runBeforeUnload: true});
        const next = await open_page(context, site.url);
        check_hero_record(await wait_for_stored(next, 'Hero.plr'), 39, 11);
        const said = await wait_for_status(next, /^As the page was left: The browser refused to store Hero\.plr/);
        if (/insecure/.test(said)) fail(`the status line gives the browser's words: ${said}`);
        await next.reload();
        await wait_for_text(next, MENU);
        if (await status_text(next)) fail(`told again: ${await status_text(next)}`);
        await hero_at_start(next);
        return [page, next];
    },

    // Two heroes named Hero, both loaded from files named Hero.plr: the
    // second goes in as Hero1.plr with its character renamed Hero1, and each
    // is stored back into its own file.
    async renamed_upload({browser, site, work}) {
        const page = await open_page(await browser.newContext({viewport: VIEWPORT}), site.url);
        await wait_for_text(page, MENU);
        const first = fs.readFileSync(hero_file(work));
        await load_through_button(page, hero_file(work));
        if ((await load_through_button(page, hero_file(work, 'second', 1234))) !== 'Hero1') fail('the second hero was not named Hero1');
        const said = await status_text(page);
        if (!said.includes('renamed Hero1')) fail(`the status line says "${said}"`);
        await hero_at_start(page, 'Hero1');
        await page.keyboard.press('F4');
        await wait_for_text(page, MENU);
        const second = await wait_for_stored(page, 'Hero1.plr');
        check_hero_record(second, 39, 11, 'Hero1');
        if (second.readDoubleLE(GOLD_AT) !== 1234) fail('Hero1.plr holds another hero');
        if (!(await stored_files(page))['Hero.plr'].equals(first)) fail('storing Hero1 changed Hero.plr');
        await hero_at_start(page);
        return [page];
    },

    // The side panel: beside the picture on a wide page, with the keys the
    // game waits for and the map walked; each message the game clears away
    // goes into its messages, which screen readers read out; below the
    // picture on a narrow page.
    async panel({browser, site, work}) {
        const page = await open_page(await browser.newContext({viewport: {width: 1920, height: 969}}), site.url);
        await wait_for_text(page, MENU);
        await load_through_button(page, hero_file(work));
        await hero_at_start(page);
        const text = (id) => page.evaluate((i) => document.getElementById(i).textContent, id);
        await page.waitForFunction(() => /w north {2}a west/.test(document.getElementById('panel_keys').textContent));
        if (!/level 1 map: this run only, not stored/.test(await text('panel_map'))) fail(`no map: ${await text('panel_map')}`);
        if (!/X█/.test(await text('panel_map'))) fail(`no hero beside the start place's east wall: ${await text('panel_map')}`);
        const live = await page.evaluate(() => document.getElementById('reader_said').getAttribute('aria-live'));
        if (live !== 'polite') fail(`the messages are not told to a screen reader: ${live}`);
        await page.keyboard.press('<');
        await page.waitForFunction(() => [...document.querySelectorAll('#panel_messages li')]
            .some((li) => li.textContent === 'L1 39,11 drink healing potion'), null, {timeout: WAIT_MS})
            .catch(async () => fail(`no message of the potion: ${await text('panel_messages')}`));
        const beside = await page.evaluate(() => {
            const c = document.getElementById('canvas').getBoundingClientRect();
            const p = document.getElementById('panel').getBoundingClientRect();
            return p.left >= c.right && p.width > 200;
        });
        if (!beside) fail('the panel is not beside the picture');
        const narrow = await open_page(await browser.newContext({viewport: {width: 800, height: 1200}}), site.url);
        await wait_for_text(narrow, MENU);
        const below = await narrow.evaluate(() => {
            const c = document.getElementById('canvas').getBoundingClientRect();
            const p = document.getElementById('panel').getBoundingClientRect();
            return p.top >= c.bottom && p.height > 100;
        });
        if (!below) fail('the panel is not below the picture on a narrow page');
        return [page, narrow];
    },

    // A character in the dungeon outlives its page: hiding the tab stores it
    // as a hang-up does, and showing it again starts the game anew; closing
    // the tab stores it too, at a key wait or in a pause, and the next page
    // reads it in.
    async keep_left({browser, site, work}) {
        const context = await browser.newContext({viewport: VIEWPORT});
        const page = await open_page(context, site.url);
        await wait_for_text(page, MENU);
        await load_through_button(page, hero_file(work));
        await hero_at_start(page);
        await set_visibility(page, 'hidden');
        check_hero_record(await wait_for_stored(page, 'Hero.plr'), 39, 11);
        await page.waitForFunction(() => /The game has ended/.test(document.getElementById('status').textContent));
        await Promise.all([page.waitForEvent('load'), set_visibility(page, 'visible')]);
        await hero_at_start(page);
        await page.close({runBeforeUnload: true});
        const next = await open_page(context, site.url);
        check_hero_record(await wait_for_stored(next, 'Hero.plr'), 39, 11);
        // Closed in the pause after the hero is read in, before the game
        // waits for a key again: the hero is stored all the same.
        await read_in(next, 'Hero');
        await next.close({runBeforeUnload: true});
        const last = await open_page(context, site.url);
        check_hero_record(await wait_for_stored(last, 'Hero.plr'), 39, 11);
        await hero_at_start(last);
        return [page, next, last];
    },

    // Two pages of one browser play a character in one place. While one
    // plays the hero, the other, which copied the storage as it opened,
    // finds no file; once the hero is stored it reads the newer store. The
    // hero that dies there is gone from both. A page that ends without a
    // word (its renderer killed) leaves its hero to the next read, as it
    // was read in.
    async two_pages({browser, site, work}) {
        const want_walls = walls_south_of_start(work);
        const context = await browser.newContext({viewport: VIEWPORT});
        const first = await open_page(context, site.url);
        await wait_for_text(first, MENU);
        await load_through_button(first, hero_file(work));
        const second = await open_page(context, site.url);
        await wait_for_text(second, MENU);
        await hero_at_start(first);
        await read_refused(second, 'Hero');
        await wait_for_status(second, /^Hero\.plr is in play in another page of this browser\.$/);
        await step_south(first, want_walls);
        await first.keyboard.press('F4');
        await wait_for_text(first, MENU);
        await second.waitForFunction(() => document.getElementById('stored').value === 'Hero.plr');
        await hero_at_start(second);
        const got = walls(await screen_text(second));
        if (got !== want_walls) fail(`the other page read the hero where it was before the store:\n${got}`);

        await fall_on_sword(second);
        await read_refused(first, 'Hero');
        if ((await listed(first)).length || (await listed(second)).length) fail('the dead hero is still listed');

        await load_through_button(first, hero_file(work));
        await hero_at_start(first);
        await second.keyboard.press('y');
        const crashed = new Promise((resolve) => first.once('crash', resolve));
        (await context.newCDPSession(first)).send('Page.crash').catch(() => {});
        await crashed;
        await second.waitForFunction(async () => (await navigator.locks.query()).held.length === 0);
        await hero_at_start(second);
        await wait_for_status(second, /^Hero\.plr was in play in a page that ended before storing it/);
        await second.keyboard.press('F4');
        await wait_for_text(second, MENU);
        check_hero_record(await wait_for_stored(second, 'Hero.plr'), 39, 11);
        return [first, second];
    },

    // A hero that dies as its page is closed is gone: closed in the pause
    // after its last words, the page stores nothing and leaves nothing to
    // take back.
    async dies_as_left({browser, site, work}) {
        const context = await browser.newContext({viewport: VIEWPORT});
        const page = await open_page(context, site.url);
        await wait_for_text(page, MENU);
        await load_through_button(page, hero_file(work));
        await hero_at_start(page);
        await hold_at(page, 'good bye cruel world!!');
        await page.keyboard.press('q');
        await wait_for_text(page, 'are you sure?');
        await page.keyboard.press('y');
        await page.waitForFunction(() => window.held);
        await page.close({runBeforeUnload: true});
        const next = await open_page(context, site.url);
        await wait_for_text(next, MENU);
        await read_refused(next, 'Hero');
        const left = await next.evaluate(() => Object.keys(localStorage).filter((key) => key.startsWith('karthmoor/')));
        if (left.length) fail(`the dead hero left ${left}`);
        return [page, next];
    },

    // A character read in after a death in the same run is stored when the
    // tab is reloaded or closed in the pause after its file is removed.
    async read_after_death({browser, site, work}) {
        const context = await browser.newContext({viewport: VIEWPORT});
        const pages = [await open_page(context, site.url)];
        await wait_for_text(pages[0], MENU);
        await load_through_button(pages[0], hero_file(work));
        for (const leave of ['reload', 'close']) {
            const page = pages[pages.length - 1];
            await new_character(page, 'Goner');
            await fall_on_sword(page);
            await page.keyboard.press('y');
            await hold_at(page, 'character removed from disk');
            await read_in(page, 'Hero');
            await page.waitForFunction(() => window.held);
            if (leave === 'reload') {
                await page.reload();
            } else {
                await page.close({runBeforeUnload: true});
                pages.push(await open_page(context, site.url));
            }
            const next = pages[pages.length - 1];
            check_hero_record(await wait_for_stored(next, 'Hero.plr'), 39, 11);
            // Stored as the page was left, not taken back as it was read in.
            if (await status_text(next)) fail(`after the ${leave} the page says "${await status_text(next)}"`);
        }
        return pages;
    },
};

// The sizes the page is tried at: two desktop windows and a phone.
const SIZES = [
    {viewport: {width: 1280, height: 720}},
    {viewport: {width: 1920, height: 969}},
    {viewport: {width: 390, height: 844}, deviceScaleFactor: 3, isMobile: true, hasTouch: true},
];

// The picture in the area the page leaves it: the largest 4:3 that fits,
// the bitmap enlarged by whole numbers to at least the shown size (the
// browser smooths it down).
async function check_picture(page, size) {
    const got = await page.evaluate(() => {
        const c = document.getElementById('canvas'), box = c.getBoundingClientRect();
        const area = document.getElementById('screen').getBoundingClientRect();
        return {w: box.width, h: box.height, left: box.left - area.left, top: box.top - area.top,
                area_w: area.width, area_h: area.height, width: c.width, height: c.height, ratio: devicePixelRatio};
    });
    const where = `at ${size.viewport.width} x ${size.viewport.height}: ${JSON.stringify(got)}`;
    if (Math.abs(got.w / got.h / (4 / 3) - 1) > 0.01) fail(`the picture is not 4:3 ${where}`);
    if (got.w < 0.95 * got.area_w && got.h < 0.95 * got.area_h) fail(`the picture does not fill its area ${where}`);
    if (got.left < -0.5 || got.top < -0.5 || got.left + got.w > got.area_w + 0.5 || got.top + got.h > got.area_h + 0.5)
        fail(`the picture is not within its area ${where}`);
    if (got.width % 320 || got.height % 200 || got.width < got.w * got.ratio - 0.5 || got.height < got.h * got.ratio - 0.5)
        fail(`the bitmap is not enlarged by whole numbers to the size shown ${where}`);
    return got;
}

const visible = (page, selector) => page.evaluate((s) => {
    const e = document.querySelector(s), box = e && e.getBoundingClientRect();
    return !!box && box.width > 0 && box.height > 0 && box.bottom <= innerHeight + scrollY + 1e4 && getComputedStyle(e).visibility !== 'hidden';
}, selector);

const sound_button = (page) => page.evaluate(() => document.getElementById('sound').textContent);

const TAP = {
    enter: '[data-code="13"]', stay: '[aria-label=stay]', south: '[data-scan="80"]', store: '[data-scan="62"]',
    f: '[data-char="f"]', e: '[data-char="e"]', s: '[data-char="s"]:not([aria-label])', n: '[data-char="n"]',
    r: '[data-char="r"]', y: '[data-char="y"]',
};
// The prompts on the hero's way, answered with taps: as ANSWERS, but the
// hero approaches the monster its cloak hides, to fight it.
const TAPS = [
    [/press fight, cast, or evade/, TAP.f],
    [/you have not been noticed/, TAP.enter],
    [/or stay on the same level\?/, TAP.s],
    [/<RET>|<ret>/, TAP.n],
];

// Taps alone: a character `name` is made (its name typed through the
// phone's keyboard) and stored at once; then the hero is read in, to its
// first command. Gives how to tap a key of the page's.
async function tapped_character(page, name, work) {
    const tap = (selector) => page.tap(`#pad ${selector}`);
    const type = async (text) => {
        await page.tap('#type');
        await page.keyboard.insertText(text);
    };
    await new_character(page, name, {press: tap, type, start: TAP.stay, enter: TAP.enter, yes: TAP.y,
                                     evading: [[TAPS[0][0], TAP.e], ...TAPS.slice(2)]});
    await tap(TAP.store);
    await wait_for_text(page, MENU);
    const made = await wait_for_stored(page, name + '.plr');
    if (made.length !== RECORD_SIZE) fail(`the character made by taps is stored in ${made.length} bytes`);

    await load_through_button(page, hero_file(work));
    await tap(TAP.r);
    await wait_for_text(page, 'your name?');
    await type('Hero');
    await tap(TAP.enter);
    await wait_for_text(page, 'Hero   LVL 10');
    await answer_until(page, COMMAND_PROMPT, TAPS, tap);
    return tap;
}

// A turn taken with a tap: it shows in the hero's hit points, which its
// ring raises as the next turn begins, or before that in what the turn asks
// (a monster met on the way fights first) or writes after the prompt. Gives
// whether a monster was fought on the way to the next command.
async function tap_turn(page, tap, selector) {
    const hp = () => Number(Module.UTF8ToString(Module._web_screen_text()).match(/HP +(\d+)\//)[1]);
    const before = await page.evaluate(hp);
    await tap(selector);
    await page.waitForFunction((was) => {
        const text = Module.UTF8ToString(Module._web_screen_text());
        return Number(text.match(/HP +(\d+)\//)[1]) > was || !/^->\s*$/.test(text.split('\n').slice(20).join('\n'));
    }, before, {polling: 5, timeout: WAIT_MS});
    // The prompt of the next turn, with nothing after it ("->STAY" is this one's).
    return (await answer_until(page, /^->\s*$/, TAPS, tap)).includes(TAPS[0][0]);
}

Object.assign(cases, {
    // At each size the picture fills the largest 4:3 area the page leaves
    // it, beside the key list with its link to the guide and the line that
    // says where characters are kept; the key list folds away, the sound
    // switch and the fold are remembered, and a stored character is deleted
    // only when the player confirms it. Only a touch screen has the page's keys.
    async layout({browser, site, work}) {
        const pages = [];
        for (const size of SIZES) {
            const context = await browser.newContext(size);
            const page = await open_page(context, site.url);
            pages.push(page);
            await wait_for_text(page, MENU);
            const open = await check_picture(page, size);
            for (const part of ['#help li', '#kept', '#sound', '#full'])
                if (!(await visible(page, part))) fail(`${part} is not shown at ${size.viewport.width} x ${size.viewport.height}`);
            const help = await page.evaluate(() => document.getElementById('help').textContent);
            for (const key of ['F4', 'evade', 'five seconds']) if (!help.includes(key)) fail(`the key list does not tell of ${key}`);
            const kept = await page.evaluate(() => document.getElementById('kept').textContent);
            if (!/kept in this browser/.test(kept)) fail(`the storage line says "${kept}"`);
            const guide = await page.evaluate(async () => {
                const link = document.querySelector('#help a');
                return (await fetch(link.href)).text();
            });
            if (!guide.includes('<h1 id="playing-karthmoor">Playing Karthmoor</h1>')) fail('the link does not lead to the guide');
            if ((await visible(page, '#pad')) !== !!size.hasTouch) fail(`the page's keys are ${size.hasTouch ? 'missing' : 'shown'} at ${size.viewport.width}`);

            // Folded away, the picture keeps its shape and may grow; the page remembers.
            await page.click('#help summary');
            await page.waitForFunction(() => !document.getElementById('help').open);
            const folded = await check_picture(page, size);
            if (folded.w < open.w) fail(`folding the key list shrank the picture: ${open.w} -> ${folded.w}`);
            if ((await sound_button(page)) !== 'Sound: on') fail(`the sound button says ${await sound_button(page)}`);
            await page.click('#sound');
            if ((await sound_button(page)) !== 'Sound: off') fail(`after a click the sound button says ${await sound_button(page)}`);
            await page.reload();
            await wait_for_text(page, MENU);
            if (await page.evaluate(() => document.getElementById('help').open)) fail('the fold was forgotten');
            if ((await sound_button(page)) !== 'Sound: off') fail('the sound switch was forgotten');
            await page.click('#sound');
            if ((await sound_button(page)) !== 'Sound: on') fail('the sound does not come back on');
        }

        // Delete, at the first size: refused, the file stays; confirmed, it goes.
        const page = pages[0];
        await load_through_button(page, hero_file(work));
        const dialogs = [];
        page.on('dialog', (dialog) => {
            dialogs.push(dialog.message());
            return dialogs.length === 1 ? dialog.dismiss() : dialog.accept();
        });
        await page.click('#delete');
        if (!(await stored_files(page))['Hero.plr']) fail('a refused delete deleted the character');
        await page.click('#delete');
        await page.waitForFunction(() => localStorage.getItem('karthmoor/Hero.plr') === null);
        if (dialogs.length !== 2 || !dialogs.every((m) => m.includes('Hero.plr'))) fail(`the questions were ${dialogs}`);
        const left = await page.evaluate(() => ({files: FS.readdir('.').filter((n) => n.endsWith('.plr')),
                                                 hidden: document.getElementById('stored').hidden}));
        if (left.files.length || !left.hidden) fail(`after the delete: ${JSON.stringify(left)}`);
        return pages;
    },

    // On a phone, taps alone: a character is made (its name typed through
    // the phone's keyboard) and stored at once; the hero is read in, walks
    // a step, stays until a monster comes, fights it and is stored.
    async touch({browser, site, work}) {
        const page = await open_page(await browser.newContext(SIZES[2]), site.url);
        const tap = await tapped_character(page, 'Tapper', work);
        const turn = (selector) => tap_turn(page, tap, selector);
        let fought = await turn(TAP.south);
        for (let stays = 0; !fought; stays++) {
            if (stays === 25) fail('no monster came in 25 stays');
            fought = await turn(TAP.stay);
        }
        await tap(TAP.store);
        await wait_for_text(page, MENU);
        check_hero_record(await wait_for_stored(page, 'Hero.plr'), 39, 12);
        return [page];
    },
});

// The pause and the recordings.
const REC = 'karthmoor-rec/';
const state_text = (page) => page.evaluate(() => Module.UTF8ToString(Module._web_state_text()));

// The recordings the page keeps, oldest first: their names and texts.
const recordings = (page) => page.evaluate((rec) => Object.keys(localStorage).filter((key) => key.startsWith(rec)).sort()
    .map((key) => ({name: key.slice(key.lastIndexOf('/') + 1), text: localStorage.getItem(key)})), REC);

// Everything the browser's storage holds, key to value.
const whole_storage = (page) => page.evaluate(() => JSON.stringify(Object.entries(localStorage).sort()));

// Until the game has ended and its recording is kept; the recording, through
// the page's download button.
async function downloaded_recording(page) {
    await wait_for_status(page, /The game has ended/);
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#recording_download')]);
    return {name: download.suggestedFilename(), text: fs.readFileSync(await download.path(), 'utf8')};
}

// The key lines of a recording: the key's character and scan code and the
// game's clock as it took it.
const recorded_keys = (text) => [...text.matchAll(/^key \d+ (\d+) (\d+) (\d+) /gm)]
    .map(([, ch, scan, clock]) => ({ch: Number(ch), scan: Number(scan), clock: Number(clock)}));
const CLOCK_UNITS_PER_SECOND = 1193182 * 100;  // the clock counts hundredths of a timer cycle

// The scripted driver's replay of the recording `text` with the native
// build's pictures, in a folder of `work`: its status, what it said, the
// last screen and state, and the character files it left.
function driver_replay(text, work) {
    const dir = fs.mkdtempSync(path.join(work, 'replay-')), kept = path.join(dir, 'kept');
    fs.mkdirSync(kept);
    const run = spawnSync(driver, ['--pictures', path.join(path.dirname(driver), 'pictures'), '--keep-files', kept],
        {input: text, cwd: dir, encoding: 'utf8'});
    const [screen, state] = run.stdout.split('--\n');
    const files = Object.fromEntries(fs.readdirSync(kept).map((name) => [name, fs.readFileSync(path.join(kept, name))]));
    return {status: run.status, said: run.stderr, screen, state, files};
}

// Until the page's Pause button tells `pressed`, and the status line `said`.
async function wait_for_pause(page, pressed, said) {
    await wait_for_status(page, said);
    await page.waitForFunction((p) => document.getElementById('pause').getAttribute('aria-pressed') === p, String(pressed))
        .catch(() => fail(`the Pause button is not pressed=${pressed}`));
}

// A recording uploaded to replay, as the player picks it: the page starts again.
async function upload_replay(page, work, name, text) {
    const file = path.join(fs.mkdtempSync(path.join(work, 'upload-')), name);
    fs.writeFileSync(file, text);
    await Promise.all([page.waitForEvent('load'), page.setInputFiles('#replay', file)]);
}

Object.assign(cases, {
    // Paused for 30 s at the command prompt, the game holds still: no turn of
    // its own, its state and tick count as they were. The key that ends the
    // pause is not the game's, and the recording shows the game's clock
    // stood still: from the key before the pause to the one after, it
    // counts less than the time outside the pause. It replays in the driver.
    async pause({browser, site, work}) {
        const page = await open_page(await browser.newContext({viewport: VIEWPORT}), site.url);
        await wait_for_text(page, MENU);
        await load_through_button(page, hero_file(work));
        await hero_at_start(page);
        // From a stay, the game waits for a command.
        const began = Date.now();
        await turn(page, () => page.keyboard.press('s'));
        await page.keyboard.press('Pause');
        await wait_for_pause(page, true, /^paused$/);
        const held = [await screen_text(page), await state_text(page)];
        await new Promise((resolve) => setTimeout(resolve, 30000));
        const after = [await screen_text(page), await state_text(page)];
        if (after[0] !== held[0]) fail(`the screen changed in the pause:\n${held[0]}\nto\n${after[0]}`);
        if (after[1] !== held[1]) fail(`the state changed in the pause:\n${held[1]}\nto\n${after[1]}`);
        await page.keyboard.press('x');
        await wait_for_pause(page, false, /^$/);
        await page.keyboard.press('F4');
        await wait_for_text(page, MENU);
        const outside = (Date.now() - began) / 1000 - 30;
        await page.keyboard.press('e');
        const {text} = await downloaded_recording(page);
        const keys = recorded_keys(text), at = keys.findIndex((k) => k.scan === 62);
        if (at < 1 || keys[at - 1].ch === 'x'.charCodeAt(0)) fail('the key that ended the pause went to the game');
        const counted = (keys[at].clock - keys[at - 1].clock) / CLOCK_UNITS_PER_SECOND;
        if (counted > outside) fail(`the clock counted ${counted} s between the keys, ${outside} s passed outside the pause`);
        const replay = driver_replay(text, work);
        if (replay.status !== 0) fail(`the driver's replay gave ${replay.status}: ${replay.said}`);
        return [page];
    },

    // The Pause button pauses and ends a pause, a tap on a page's key ends it
    // and is not the game's (the hero never steps south), and a tab hidden
    // in a pause stores the hero; the recording ends with the hang-up.
    async pause_tapped({browser, site, work}) {
        const page = await open_page(await browser.newContext(SIZES[2]), site.url);
        await wait_for_text(page, MENU);
        await load_through_button(page, hero_file(work));
        await hero_at_start(page);
        await page.tap('#pause');
        await wait_for_pause(page, true, /^paused$/);
        await page.tap(`#pad ${TAP.south}`);
        await wait_for_pause(page, false, /^$/);
        await page.tap('#pause');
        await wait_for_pause(page, true, /^paused$/);
        await page.tap('#pause');
        await wait_for_pause(page, false, /^$/);
        await page.keyboard.press('Pause');
        await wait_for_pause(page, true, /^paused$/);
        await set_visibility(page, 'hidden');
        check_hero_record(await wait_for_stored(page, 'Hero.plr'), 39, 11);
        const [{text}] = await recordings(page);
        if (recorded_keys(text).some((k) => k.scan === 80)) fail('the tap that ended the pause went to the game');
        if (!/^hangup .*\nend \d+ \w+\nsum \w+\n$/m.test(text)) fail(`the recording does not end with the hang-up:\n${text.slice(-300)}`);
        const replay = driver_replay(text, work);
        if (replay.status !== 0) fail(`the driver's replay gave ${replay.status}: ${replay.said}`);
        if (!replay.files['Hero.plr']?.equals((await stored_files(page))['Hero.plr'])) fail('the replay stored another hero');
        return [page];
    },

    // A game played by keys, with turns the game takes while the hero waits,
    // a fight and a store, is recorded; its recording downloaded from the
    // page replays in the scripted driver to the same last screen, state and
    // stored hero.
    async recording({browser, site, work}) {
        const page = await open_page(await browser.newContext({viewport: VIEWPORT, acceptDownloads: true}), site.url);
        await wait_for_text(page, MENU);
        await load_through_button(page, hero_file(work));
        await hero_at_start(page);
        // The hero approaches the monster its cloak hides, to fight it.
        const fighting = [ANSWERS[0], [/you have not been noticed/, 'Enter'], ...ANSWERS.slice(1)];
        let fought = false;
        for (let waits = 0; waits < 2; waits++) fought = (await turn(page, async () => {}, fighting)) || fought;
        for (let stays = 0; !fought; stays++) {
            if (stays === 25) fail('no monster came in 25 stays');
            fought = await turn(page, () => page.keyboard.press('s'), fighting);
        }
        await page.keyboard.press('F4');
        await wait_for_text(page, MENU);
        const stored = await wait_for_stored(page, 'Hero.plr');
        await page.keyboard.press('e');
        const {name, text} = await downloaded_recording(page);
        if (!/^Hero-\d{4}-\d\d-\d\d-\d{6}\.rec$/.test(name)) fail(`the recording is named ${name}`);
        const replay = driver_replay(text, work);
        if (replay.status !== 0) fail(`the driver's replay gave ${replay.status}: ${replay.said}`);
        const screen = await screen_text(page), state = await state_text(page);
        if (replay.screen !== screen) fail(`the replay ends at\n${replay.screen}\nthe game at\n${screen}`);
        if (replay.state !== state) fail(`the replay ends in the state\n${replay.state}\nthe game in\n${state}`);
        if (!replay.files['Hero.plr']?.equals(stored)) fail('the replay stored another hero than the game');
        return [page];
    },

    // An uploaded recording replays in place of the keyboard: space pauses
    // it, + speeds it up, the status line tells how it goes and where it
    // ends, and it keeps nothing (no character, chronicle line or recording).
    // An upload that is no recording, or one changed or made by another
    // build, is refused with why; one cut short plays as far as it goes.
    async replay({browser, site, work}) {
        const page = await open_page(await browser.newContext({viewport: VIEWPORT, acceptDownloads: true}), site.url);
        await wait_for_text(page, MENU);
        await load_through_button(page, hero_file(work));
        await hero_at_start(page);
        for (let waits = 0; waits < 2; waits++) await turn(page, async () => {});
        await page.keyboard.press('F4');
        await wait_for_text(page, MENU);
        await page.keyboard.press('e');
        const {text} = await downloaded_recording(page);
        const screen = await screen_text(page), state = await state_text(page), storage = await whole_storage(page);
        const first_key = text.match(/^key .*$/m)[0];
        for (const [name, upload, why] of [
            ['notes.rec', 'a shopping list\n', /not a recording of this game/],
            ['edited.rec', text.replace(first_key, first_key.replace(/^key \d+/, 'key 12345')), /changed since it was made/],
            ['other.rec', text.replace(/^build \w+/m, 'build 0123abcd'), /made by another build of the game/],
        ]) {
            await page.setInputFiles('#replay', {name, mimeType: 'text/plain', buffer: Buffer.from(upload)});
            await wait_for_status(page, new RegExp(`^${name.replace('.', '\\.')} is not replayed: .*${why.source}`));
        }
        // Cut short before the store: it plays up to there.
        await upload_replay(page, work, 'short.rec', text.slice(0, text.search(/^key \d+ 0 62 /m)));
        await wait_for_status(page, /^replay$/);
        for (let faster = 0; faster < 4; faster++) await page.keyboard.press('+');
        await wait_for_status(page, /^the recording is cut short here: q leaves$/);
        await page.keyboard.press('q');
        await wait_for_status(page, /The game has ended/);

        await upload_replay(page, work, 'whole.rec', text);
        await wait_for_status(page, /^replay$/);
        await page.keyboard.press(' ');
        await wait_for_pause(page, true, /^paused$/);
        await page.keyboard.press(' ');
        await wait_for_status(page, /^replay$/);
        await page.keyboard.press('+');
        await wait_for_status(page, /^(replay x2|the replay is over: q leaves)$/);
        await wait_for_status(page, /^the replay is over: q leaves$/);
        if ((await screen_text(page)) !== screen) fail(`the replay ends at\n${await screen_text(page)}\nthe game at\n${screen}`);
        if ((await state_text(page)) !== state) fail(`the replay ends in the state\n${await state_text(page)}\nthe game in\n${state}`);
        await page.keyboard.press('q');
        await wait_for_status(page, /^The game has ended/);
        if ((await whole_storage(page)) !== storage) fail('the replays changed the browser\'s storage');
        return [page];
    },

    // The page keeps the last 50 recordings, the oldest dropped first, and
    // with the storage full it drops the oldest rather than refuse a store.
    async recordings_kept({browser, site}) {
        const page = await open_page(await browser.newContext({viewport: VIEWPORT}), site.url);
        await wait_for_text(page, MENU);
        const old = Array.from({length: 50}, (_, i) => `Old${i}-2026-01-01-000000.rec`);
        await page.evaluate(([rec, names]) => names.forEach((name, i) =>
            localStorage.setItem(`${rec}${String(i).padStart(10, '0')}-old/${name}`, 'x'.repeat(20000))), [REC, old]);
        await page.reload();
        await new_character(page, 'Kept');
        await fall_on_sword(page);
        await page.keyboard.press('n');
        await wait_for_status(page, /The game has ended/);
        const names = async () => (await recordings(page)).map((r) => r.name);
        const kept = await names();
        if (kept.length !== 50 || kept[0] !== old[1] || !/^Kept-/.test(kept[49])) fail(`the page keeps ${kept}`);
        const listed_first = await page.evaluate(() => document.getElementById('recordings').options[0]?.text);
        if (listed_first !== kept[49]) fail(`the newest recording is not listed first: ${listed_first}`);

        await page.reload();
        await new_character(page, 'Roomy');
        await fill_storage(page);
        await page.keyboard.press('F4');
        await wait_for_text(page, MENU);
        await wait_for_stored(page, 'Roomy.plr');
        const left = await names();
        if (left.length === 50 || left.join() !== kept.slice(50 - left.length).join()) fail(`with the storage full the page keeps ${left}`);
        return [page];
    },
});

const SOURCE = fileURLToPath(new URL('../..', import.meta.url));
const AXE = fileURLToPath(new URL('node_modules/axe-core/axe.min.js', import.meta.url));
// The page's files in a build folder, and the page's limit on the wire.
const PAGE_FILE = /^(index\.|page\.css|sw\.js|manifest\.webmanifest|icon-|playing[._])/;
const FIRST_LOAD_MOST = 140000;

// Until the page's service worker has kept the build the server has now,
// and answers the page's requests: the browser looks for a new worker, and
// one it finds has kept its build once it is activated.
function kept_offline(page) {
    return page.evaluate(async () => {
        const registration = await navigator.serviceWorker.ready;
        await registration.update();
        const worker = registration.installing || registration.waiting;
        if (worker) await new Promise((done) => {
            const look = () => { if (worker.state === 'activated') done(); };
            worker.addEventListener('statechange', look);
            look();
        });
    });
}

const build_of = (page) => page.evaluate(() => document.querySelector('meta[name=karthmoor-build]').content);

// The versions in the addresses of the build's files the page fetched.
const versions_fetched = (page) => page.evaluate(() =>
    [...new Set(performance.getEntriesByType('resource').map((e) => /[?&]v=(\w+)/.exec(e.name)?.[1]).filter(Boolean))]);

// The serious and critical findings of the accessibility engine on the page as it is.
async function accessibility_findings(page, where) {
    if (!(await page.evaluate(() => !!self.axe))) await page.addScriptTag({path: AXE});
    const found = await page.evaluate(async () => (await axe.run(document)).violations
        .filter((v) => v.impact === 'serious' || v.impact === 'critical')
        .map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`));
    if (found.length) fail(`at ${where} the accessibility engine finds:\n${found.join('\n')}`);
}

// A phone held sideways and upright.
const LANDSCAPE = {viewport: {width: 844, height: 390}, deviceScaleFactor: 3, isMobile: true, hasTouch: true};

Object.assign(cases, {
    // Loaded once, the page starts and plays with the network gone: the
    // title, a character made and stored, the guide with its picture.
    async offline({browser, site}) {
        const context = await browser.newContext({viewport: VIEWPORT});
        const page = await open_page(context, site.url);
        await wait_for_text(page, MENU);
        await kept_offline(page);
        await context.setOffline(true);
        await page.reload();
        await new_character(page, 'Nomad');
        await page.keyboard.press('F4');
        await wait_for_text(page, MENU);
        if ((await wait_for_stored(page, 'Nomad.plr')).length !== RECORD_SIZE) fail('the character made offline is not stored whole');
        const guide = await open_page(context, site.url + 'playing.html');
        await guide.waitForFunction(() => document.querySelector('img')?.complete);
        if (!(await guide.evaluate(() => document.querySelector('img').naturalWidth > 0))) fail('the guide\'s picture is not kept');
        return [page, guide];
    },

    // A new build served replaces the old at the next start, all of it:
    // every file the page fetches is of the new build's version.
    async new_build({browser, work}) {
        const folder = path.join(work, 'site');
        fs.mkdirSync(folder);
        for (const name of fs.readdirSync(web).filter((n) => PAGE_FILE.test(n))) fs.copyFileSync(path.join(web, name), path.join(folder, name));
        const own = await serve(folder);
        try {
            const page = await open_page(await browser.newContext({viewport: VIEWPORT}), own.url);
            await wait_for_text(page, MENU);
            await kept_offline(page);
            const first = await build_of(page);
            fs.appendFileSync(path.join(folder, 'index.js'), '\nself.second_build = true;\n');
            execFileSync(process.execPath, [path.join(SOURCE, 'platform/web/pack.mjs'), path.join(SOURCE, 'platform/web'), folder]);
            await page.reload();
            await wait_for_text(page, MENU);
            const second = await build_of(page), fetched = await versions_fetched(page);
            if (second === first) fail(`the next start runs the first build, ${first}`);
            if (!(await page.evaluate(() => self.second_build))) fail('the page runs the first build\'s code');
            if (fetched.join() !== second) fail(`build ${second} fetched the files of ${fetched}`);
            // Once its worker has taken over, the new build is the one kept offline.
            await kept_offline(page);
            await page.context().setOffline(true);
            await page.reload();
            await wait_for_text(page, MENU);
            if ((await build_of(page)) !== second || (await versions_fetched(page)).join() !== second) fail(`offline the page starts build ${await build_of(page)} with files of ${await versions_fetched(page)}, not ${second}`);
            return [page];
        } finally {
            own.server.close();
        }
    },

    // The page passes the browser's check of an app to install: manifest,
    // icons, service worker. The tab's icon is the game's.
    async installable({site, work}) {
        // A browser of a profile of its own: the browser does not install from a private window.
        const profile = await chromium.launchPersistentContext(path.join(work, 'profile'),
            {executablePath: CHROMIUM, headless: true, viewport: VIEWPORT, timeout: WAIT_MS});
        try {
            return [await installable_in(profile, site)];
        } finally {
            await profile.close();
        }
    },
});

// The page in `context` passes the browser's check of an app to install, and its tab has the game's icon.
async function installable_in(context, site) {
    const page = await open_page(context, site.url);
    await wait_for_text(page, MENU);
    await kept_offline(page);
    const cdp = await page.context().newCDPSession(page);
    const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
    if (installabilityErrors.length) fail(`the browser will not install the page: ${JSON.stringify(installabilityErrors)}`);
    const icon = await page.evaluate(async () => {
        const response = await fetch(document.querySelector('link[rel=icon]').href);
        return {type: response.headers.get('content-type'), ok: response.ok};
    });
    if (!icon.ok || icon.type !== 'image/png') fail(`the tab's icon: ${JSON.stringify(icon)}`);
    return page;
}

Object.assign(cases, {
    // Bytes on the wire for a first load: every file of the page compressed,
    // within the limit; the service worker's copies of the guide and icons
    // come beside.
    async weight({browser, site}) {
        const page = await open_page(await browser.newContext({viewport: VIEWPORT}), site.url);
        await wait_for_text(page, MENU);
        const loaded = await page.evaluate(() => [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')]
            .map((e) => ({name: new URL(e.name).pathname, wire: e.encodedBodySize, whole: e.decodedBodySize})));
        const sum = (key) => loaded.reduce((n, e) => n + e[key], 0);
        for (const file of loaded)
            if (!file.name.endsWith('.png') && !(file.wire < file.whole)) fail(`${file.name} came uncompressed: ${JSON.stringify(file)}`);
        console.log(`  first load: ${sum('wire')} bytes on the wire, ${sum('whole')} uncompressed, in ${loaded.map((e) => e.name).join(' ')}`);
        if (sum('wire') > FIRST_LOAD_MOST) fail(`the first load takes ${sum('wire')} bytes on the wire`);
        return [page];
    },

    // On a phone held sideways the picture takes the height in its 4:3
    // shape, sharp, the moves left of it and the answers right; taps make a
    // character and store it, and walk the hero a step and store it. Held
    // upright, the keys the game waits for are in the first screen.
    async phone_held({browser, site, work}) {
        const page = await open_page(await browser.newContext(LANDSCAPE), site.url);
        await wait_for_text(page, MENU);
        const got = await check_picture(page, LANDSCAPE);
        const ratio = got.h / LANDSCAPE.viewport.height;
        console.log(`  held sideways at 844 x 390: the picture is ${got.w} x ${got.h}, ${(100 * ratio).toFixed(1)}% of the height`);
        if (ratio < 0.85) fail(`the picture takes ${ratio} of the height`);
        const sides = await page.evaluate(() => {
            const box = (s) => document.querySelector(s).getBoundingClientRect();
            const c = box('#canvas'), m = box('#moves'), a = box('#answers');
            return m.right <= c.left + 1 && a.left >= c.right - 1 && m.bottom <= innerHeight && a.bottom <= innerHeight;
        });
        if (!sides) fail('the keys are not beside the picture, within the screen');
        const tap = await tapped_character(page, 'Lander', work);
        await tap_turn(page, tap, TAP.south);
        await tap(TAP.store);
        await wait_for_text(page, MENU);
        check_hero_record(await wait_for_stored(page, 'Hero.plr'), 39, 12);

        const upright = await open_page(await browser.newContext(SIZES[2]), site.url);
        await new_character(upright, 'Upright');
        const keys = await upright.evaluate(() => {
            const box = document.getElementById('panel_keys').getBoundingClientRect();
            return {top: box.top, bottom: box.bottom, text: document.getElementById('panel_keys').textContent, scrolled: scrollY, height: innerHeight};
        });
        if (!keys.text || keys.scrolled || keys.top < 0 || keys.bottom > keys.height) fail(`held upright the keys now are not in the first screen: ${JSON.stringify(keys)}`);
        return [page, upright];
    },

    // The guide on a phone: a page of its own, as wide as the screen, its
    // picture there, every link within it leading to a heading.
    async guide({browser, site, work}) {
        const page = await open_page(await browser.newContext(SIZES[2]), site.url + 'playing.html');
        await page.waitForFunction(() => document.querySelector('img')?.complete);
        await page.screenshot({path: path.join(work, 'guide.png')});
        if (process.env.KARTH_GUIDE_SHOT) fs.copyFileSync(path.join(work, 'guide.png'), process.env.KARTH_GUIDE_SHOT);
        const got = await page.evaluate(() => ({
            wide: document.documentElement.scrollWidth, width: innerWidth, zoom: visualViewport.scale,
            picture: document.querySelector('img').naturalWidth, title: document.querySelector('h1')?.textContent,
            lost: [...document.querySelectorAll('a[href^="#"]')].map((a) => a.getAttribute('href')).filter((h) => !document.getElementById(h.slice(1))),
            tables: document.querySelectorAll('table').length,
        }));
        if (got.wide > got.width || got.zoom !== 1) fail(`the guide scrolls sideways on a phone: ${JSON.stringify(got)}`);
        if (!got.picture) fail('the guide\'s picture does not load');
        if (got.title !== 'Playing Karthmoor' || !got.tables) fail(`the guide is not made a page: ${JSON.stringify(got)}`);
        if (got.lost.length) fail(`links of the guide lead nowhere: ${got.lost}`);
        return [page];
    },

    // Without sight: the accessibility engine finds nothing serious at the
    // title, in a fight and at the inn; the message of a potion is told
    // once, the status on demand; the controls are reached with Tab and
    // worked with Enter, and Escape gives the keys back to the game.
    async accessible({browser, site, work}) {
        const page = await open_page(await browser.newContext({viewport: {width: 1280, height: 720}}), site.url);
        await wait_for_text(page, MENU);
        await accessibility_findings(page, 'the title');
        await page.keyboard.press('Tab');
        const first = await page.evaluate(() => document.activeElement.id);
        if (first !== 'full') fail(`Tab takes the focus to "${first}"`);
        await page.keyboard.press('Tab');
        await page.keyboard.press('Enter');
        if ((await sound_button(page)) !== 'Sound: off') fail('Enter does not work the focused sound button');
        await page.keyboard.press('Enter');
        await page.keyboard.press('Escape');
        if (await page.evaluate(() => document.activeElement !== document.body)) fail('Escape leaves the focus on a control');

        await load_through_button(page, hero_file(work));
        await hero_at_start(page);
        // Every addition to a live region, counted.
        await page.evaluate(() => {
            window.told = [];
            new MutationObserver((changes) => {
                for (const change of changes)
                    if (change.target.closest('[aria-live], [role=log], [role=status]'))
                        for (const node of change.addedNodes) told.push(node.textContent);
            }).observe(document.body, {childList: true, subtree: true, characterData: true});
        });
        await page.keyboard.press('F2');
        await page.waitForFunction(() => told.some((t) => /healing potion/.test(t)));
        await page.focus('#read_status');
        await page.keyboard.press('Enter');
        await page.keyboard.press('Escape');
        await page.waitForFunction(() => told.some((t) => /^Hero LVL 10, .*HP \d+\//.test(t)));
        // The hero steps off the stairway and stays until a monster comes,
        // fights it, and goes back up to the inn; an answered question stays
        // on the screen above the next prompt.
        const prompt = /^->\s*$/m, fight = [/press fight, cast, or evade/, 'f'], leave = [/<RET>|<ret>/, 'n'];
        const approach = [/you have not been noticed/, 'Enter'];
        await page.keyboard.press('ArrowDown');
        await answer_until(page, fight[0], [approach, [prompt, 's'], leave]);
        await accessibility_findings(page, 'a fight');
        const potions = await page.evaluate(() => told.filter((t) => /healing potion/.test(t)));
        if (potions.length !== 1) fail(`the potion is told ${potions.length} times: ${potions}`);
        await answer_until(page, prompt, [fight, approach, leave]);
        await page.keyboard.press('ArrowUp');
        await answer_until(page, /to save character on disk:/, [[/or stay on the same level\?/, 'u'], fight, leave]);
        await accessibility_findings(page, 'the inn');
        return [page];
    },
});

// A bound for a case that hangs, as ctest's for each of the other real-time
// tests (tests/CMakeLists.txt), so that the cases after it still run.
const CASE_MS = 900000;

// Runs the case `name` in a folder of its own and in fresh browser
// contexts, closed when it ends; tells how it went and gives whether it passed.
async function run_case(browser, site, name) {
    if (!Object.hasOwn(cases, name)) {
        console.log(`FAIL web_${name}: no such case`);
        return false;
    }
    const work = fs.mkdtempSync(path.join(os.tmpdir(), `karth-web-${name}-`));
    const contexts = [];
    const fresh = {newContext: async (options) => {
        const context = await browser.newContext(options);
        contexts.push(context);
        return context;
    }};
    const began = Date.now();
    let hang;
    try {
        const pages = await Promise.race([cases[name]({browser: fresh, site, work}), new Promise((_, reject) => {
            hang = setTimeout(() => reject(new Error(`still running after ${CASE_MS / 1000} s`)), CASE_MS);
        })]);
        for (const page of pages) if (page.errors.length) fail(`console errors: ${page.errors.join('; ')}`);
        console.log(`ok: web_${name} (${Math.round((Date.now() - began) / 1000)} s)`);
        fs.rmSync(work, {recursive: true, force: true});
        return true;
    } catch (error) {
        console.log(`FAIL web_${name}: ${error.message}\n(its files are in ${work})`);
        return false;
    } finally {
        clearTimeout(hang);
        await Promise.all(contexts.map((context) => context.close().catch(() => {})));
    }
}

// One case at a time: with the pages of other cases beside it, the browser
// lost some of storage_full's junk even with a page of the site kept open,
// and the storage that was full had room.
const names = wanted.length ? wanted : Object.keys(cases);
const {site, browser, stop} = await start(web);
const failed = [];
for (const name of names) if (!(await run_case(browser, site, name))) failed.push(name);
await stop();
console.log(failed.length ? `${failed.length} of ${names.length} web cases failed: ${failed.map((n) => 'web_' + n).join(' ')}`
                          : `all ${names.length} web cases passed`);
process.exit(failed.length ? 1 : 0);
