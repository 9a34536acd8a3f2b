// The web build in headless Chromium, one case a run:
//   node web.mjs CASE BUILD_WEB DUNGEON_SCRIPT MAKE_HERO
// Each case starts from an empty browser profile and fails on any console
// error of the page. Waits are for what the page shows or stores, never
// for a time, so the game's chances (drawn from the time between keys)
// change nothing.
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {VIEWPORT, canvas_differs, open_page, screen_text, start, stored_files, wait_for_stored, wait_for_text}
    from './page_lib.mjs';

const [case_name, web, driver, make_hero] = process.argv.slice(2).map((a, i) => (i ? path.resolve(a) : a));
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'karth-web-'));
const MENU = 'Would you like to:';
const RECORD_SIZE = 466;

function fail(message) {
    throw new Error(message);
}

// The driver's output for a script, in the directory `dir`.
function driver_run(script, dir = work) {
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

// The hero of make_hero, written by the native build into work/DIR.
function hero_file(dir = 'native') {
    const where = path.join(work, dir);
    fs.mkdirSync(where, {recursive: true});
    execFileSync(make_hero, ['Hero'], {cwd: where});
    return path.join(where, 'Hero.plr');
}

// The walls round (39, 12), a step south of the start place, as the driver draws them.
function walls_south_of_start() {
    const script = 'polls 3\nkey r\npolls 1\ntype Hero\nkey enter\nscreen\npolls 5\nkey s\nscreen\npolls 74\nkey x\nscreen\n';
    return walls(last_screen(driver_run(script, path.dirname(hero_file('south')))));
}

const message_rows = (text) => text.split('\n').slice(20).join('\n');

// Through the button, as the player picks a file on disk.
async function load_through_button(page, file) {
    await page.setInputFiles('#load', file);
    await page.waitForFunction(() => /is stored: at the title menu press R/.test(document.getElementById('status').textContent));
    return page.evaluate(() => document.getElementById('status').textContent.match(/type (\w+)\./)[1]);
}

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

// Answers the prompts until the message area shows `want`.
async function answer_until(page, want) {
    for (;;) {
        const messages = message_rows(await screen_text(page));
        if (want.test(messages)) return;
        const answer = ANSWERS.find(([prompt]) => prompt.test(messages));
        if (answer) await page.keyboard.press(answer[1]);
        // A key is taken, or the game goes on by itself, before the next look.
        try {
            await page.waitForFunction((was) =>
                Module.UTF8ToString(Module._web_screen_text()).split('\n').slice(20).join('\n') !== was,
                messages, {polling: 5, timeout: 15000});
        } catch {
            fail(`the game stays at\n${messages}`);
        }
    }
}

const COMMAND_PROMPT = /^->/m;

// Reads the hero in and takes it to the command prompt.
async function hero_at_start(page) {
    await read_in(page, 'Hero');
    await wait_for_text(page, 'Hero   LVL 10');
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

function check_hero_record(bytes, x, y) {
    if (bytes.length !== RECORD_SIZE) fail(`the stored file has ${bytes.length} bytes`);
    if (bytes.subarray(0, 5).toString('latin1') !== 'Hero\0') fail('the stored file holds another name');
    const at = [bytes.readInt16LE(84), bytes.readInt16LE(86)];
    if (at[0] !== x || at[1] !== y) fail(`the stored hero stands at ${at}, not ${x},${y}`);
}

const cases = {
    // The page loads without an error and its canvas shows the title exactly
    // as the driver draws it, each pixel 5 x 6, centred on black.
    async title({browser, site}) {
        driver_run(`bitmap ${path.join(work, 'title.png')}\n`);
        const want = fs.readFileSync(path.join(work, 'title.png'));
        const context = await browser.newContext({viewport: VIEWPORT});
        const page = await open_page(context, site.url);
        await wait_for_text(page, MENU);
        let differs = 'never compared';
        for (let tries = 0; tries < 200 && (differs = await canvas_differs(page, want)); tries++)
            await page.waitForFunction(() => new Promise((r) => requestAnimationFrame(() => r(true))));
        if (differs) fail(`the canvas does not show the title: ${differs}`);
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
    // meaning (help, find, scrolling, focus) is suppressed, a roll kept
    // with Enter, a name typed with a shifted letter and mended with
    // Backspace. Ctrl-C ends the game and stores nothing.
    async new_character({browser, site}) {
        const page = await open_page(await browser.newContext({viewport: VIEWPORT}), site.url);
        await wait_for_text(page, MENU);
        await page.keyboard.press('s');
        await wait_for_text(page, '<RET> to use stats');
        await page.evaluate(() => {
            window.let_through = [];
            addEventListener('keydown', (e) => { if (!e.defaultPrevented) let_through.push(e.key); });
        });
        for (const key of ['F1', 'F3', 'F10', '/', "'", 'Space', 'ArrowDown', 'PageDown', 'Tab', 'Backspace'])
            await page.keyboard.press(key);
        const let_through = await page.evaluate(() => let_through);
        if (let_through.length) fail(`the browser kept its meaning of ${let_through}`);
        await page.keyboard.press('Enter');
        await wait_for_text(page, 'your name, noble sire?');
        await page.keyboard.type('Brannox');
        await page.keyboard.press('Backspace');
        await page.keyboard.press('c');
        await page.keyboard.press('Enter');
        await wait_for_text(page, 'BrannocLVL 1');
        await page.keyboard.press('Control+c');
        try {
            await page.waitForFunction(() => /The game has ended/.test(document.getElementById('status').textContent), null, {timeout: 15000});
        } catch {
            fail(`Ctrl-C did not end the game: ${page.errors} ${await screen_text(page)}`);
        }
        const files = Object.keys(await stored_files(page));
        if (files.length) fail(`Ctrl-C stored ${files}`);
        return [page];
    },

    // A hero written by the native build goes in through the button, is read
    // in with R (its file leaves the storage), walks a step and is stored
    // with F4; after a reload, R reads it back where it was, and the
    // download button gives the stored file byte for byte.
    async hero({browser, site}) {
        const want_walls = walls_south_of_start();
        const context = await browser.newContext({viewport: VIEWPORT, acceptDownloads: true});
        const page = await open_page(context, site.url);
        await wait_for_text(page, MENU);
        const name = await load_through_button(page, hero_file());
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

    // A file that is not a character file, loaded under the name of a stored
    // character, is stored beside it; reading it gets the game's refusal, and
    // the stored character is still there, whole.
    async bad_file({browser, site}) {
        const page = await open_page(await browser.newContext({viewport: VIEWPORT}), site.url);
        await wait_for_text(page, MENU);
        const hero_path = hero_file();
        const hero = fs.readFileSync(hero_path);
        await load_through_button(page, hero_path);
        const junk = path.join(work, 'junk', 'Hero.plr');
        fs.mkdirSync(path.dirname(junk));
        fs.writeFileSync(junk, 'not a character, only a hundred bytes of text\n'.repeat(3).slice(0, 100));
        const name = await load_through_button(page, junk);
        if (name !== 'Hero1') fail(`the second Hero.plr was stored as ${name}`);
        await read_in(page, name);
        // The status line that follows runs off the 40 columns, as it does in every build.
        await wait_for_text(page, 'Error while reading character file');
        await wait_for_text(page, /^(?![^]*Error while)[^]*Would you like to:/, 'the title menu again');
        const files = await stored_files(page);
        if (!files['Hero.plr'] || !files['Hero.plr'].equals(hero)) fail('the stored hero was lost or changed');
        await hero_at_start(page);
        return [page];
    },

    // The side panel: beside the picture on a wide page, with the keys the
    // game waits for and the map walked; each message the game clears away
    // goes into its messages, which screen readers read out; below the
    // picture on a narrow page.
    async panel({browser, site}) {
        const page = await open_page(await browser.newContext({viewport: {width: 1920, height: 969}}), site.url);
        await wait_for_text(page, MENU);
        await load_through_button(page, hero_file());
        await hero_at_start(page);
        const text = (id) => page.evaluate((i) => document.getElementById(i).textContent, id);
        await page.waitForFunction(() => /w north {2}a west/.test(document.getElementById('panel_keys').textContent));
        if (!/level 1 map: this run only, not stored/.test(await text('panel_map'))) fail(`no map: ${await text('panel_map')}`);
        if (!/X█/.test(await text('panel_map'))) fail(`no hero beside the start place's east wall: ${await text('panel_map')}`);
        const live = await page.evaluate(() => document.getElementById('panel_messages').getAttribute('aria-live'));
        if (live !== 'polite') fail(`the messages are not a live region: ${live}`);
        await page.keyboard.press('<');
        await page.waitForFunction(() => [...document.querySelectorAll('#panel_messages li')]
            .some((li) => li.textContent === 'L1 39,11 drink healing potion'), null, {timeout: 15000})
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
    async keep_left({browser, site}) {
        const context = await browser.newContext({viewport: VIEWPORT});
        const page = await open_page(context, site.url);
        await wait_for_text(page, MENU);
        await load_through_button(page, hero_file());
        await hero_at_start(page);
        const set_visibility = (state) => page.evaluate((s) => {
            Object.defineProperty(document, 'visibilityState', {value: s, configurable: true});
            document.dispatchEvent(new Event('visibilitychange'));
        }, state);
        await set_visibility('hidden');
        check_hero_record(await wait_for_stored(page, 'Hero.plr'), 39, 11);
        await page.waitForFunction(() => /The game has ended/.test(document.getElementById('status').textContent));
        await Promise.all([page.waitForEvent('load'), set_visibility('visible')]);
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
};

const {site, browser, stop} = await start(web);
let status = 0;
try {
    if (!cases[case_name]) fail(`no such case: ${case_name}`);
    const pages = await cases[case_name]({browser, site});
    for (const page of pages) if (page.errors.length) fail(`console errors: ${page.errors.join('; ')}`);
    console.log(`ok: ${case_name}`);
} catch (error) {
    console.log(`FAIL ${case_name}: ${error.message}`);
    status = 1;
} finally {
    await stop();
}
if (status === 0) fs.rmSync(work, {recursive: true, force: true});
process.exit(status);
