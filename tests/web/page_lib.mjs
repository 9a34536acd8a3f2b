// What the page's tests and benchmark share: the web build served on
// 127.0.0.1, headless Chromium, and the page as the player sees it: the
// console's text, the canvas and the stored character files.
import {chromium} from 'playwright-core';
import {serve} from '../../tools/serve_web.mjs';

export const CHROMIUM = '/usr/bin/chromium';
// At this size the picture area is 1600 x 1200 or more: each bitmap pixel is 5 x 6.
export const VIEWPORT = {width: 1600, height: 1300};
// How long a wait for the page may last before the test fails: a wait ends
// as soon as what it waits for is there, so this only bounds a page that
// never gets there, far beyond what a busy machine takes.
export const WAIT_MS = 120000;

export async function start(folder) {
    const site = await serve(folder);
    const browser = await chromium.launch({executablePath: CHROMIUM, headless: true, timeout: WAIT_MS});
    return {site, browser, stop: async () => { await browser.close(); site.server.close(); }};
}

// A page of the game; every console error and uncaught exception is kept in `errors`.
export async function open_page(context, url) {
    const page = await context.newPage();
    page.setDefaultTimeout(WAIT_MS);
    page.errors = [];
    page.on('console', (m) => { if (m.type() === 'error') page.errors.push(m.text()); });
    page.on('pageerror', (e) => page.errors.push(e.message));
    await page.goto(url);
    return page;
}

export function screen_text(page) {
    return page.evaluate(() => (self.Module && Module.calledRun ? Module.UTF8ToString(Module._web_screen_text()) : ''));
}

// Until the console shows `text` (a string or a RegExp).
export async function wait_for_text(page, text, what = String(text)) {
    const source = text instanceof RegExp ? {re: text.source} : {s: text};
    try {
        await page.waitForFunction((want) => {
            if (!(self.Module && Module.calledRun)) return false;
            const shown = Module.UTF8ToString(Module._web_screen_text());
            return want.re ? new RegExp(want.re).test(shown) : shown.includes(want.s);
        }, source, {timeout: WAIT_MS, polling: 20});
    } catch {
        throw new Error(`the page does not show ${what}; it shows:\n${await screen_text(page)}`);
    }
}

// The character files the browser keeps, name to bytes; not those of the
// characters in play, whose entries are marked (their first letter out of base64's).
export async function stored_files(page) {
    const files = await page.evaluate(() => {
        const out = {};
        for (let i = 0; i < localStorage.length; i++) {
            const key = localStorage.key(i), text = localStorage.getItem(key);
            if (key.startsWith('karthmoor/') && !(text.charCodeAt(0) >= 128)) out[key.slice(10)] = text;
        }
        return out;
    });
    return Object.fromEntries(Object.entries(files).map(([name, b64]) => [name, Buffer.from(b64, 'base64')]));
}

// Until the page has stored the file `name`; gives its bytes.
export async function wait_for_stored(page, name) {
    try {
        await page.waitForFunction((key) => localStorage.getItem(key)?.charCodeAt(0) < 128, 'karthmoor/' + name,
            {timeout: WAIT_MS, polling: 20});
    } catch {
        throw new Error(`the page stored no ${name}; it shows:\n${await screen_text(page)}`);
    }
    return (await stored_files(page))[name];
}

// Whether the canvas shows the PNG `png` (the 320 x 200 bitmap) with each
// pixel a whole block, every pixel of the block alike; gives the first
// difference, or null.
export function canvas_differs(page, png) {
    return page.evaluate(async (b64) => {
        const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
        const picture = await createImageBitmap(new Blob([bytes], {type: 'image/png'}));
        const scratch = new OffscreenCanvas(320, 200).getContext('2d');
        scratch.drawImage(picture, 0, 0);
        const want = scratch.getImageData(0, 0, 320, 200).data;
        const canvas = document.getElementById('canvas');
        if (canvas.width % 320 || canvas.height % 200) return `the canvas is ${canvas.width} x ${canvas.height}`;
        const fx = canvas.width / 320, fy = canvas.height / 200;
        const got = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        for (let y = 0; y < canvas.height; y++)
            for (let x = 0; x < canvas.width; x++) {
                const g = (y * canvas.width + x) * 4, w = (Math.floor(y / fy) * 320 + Math.floor(x / fx)) * 4;
                for (let c = 0; c < 3; c++)
                    if (got[g + c] !== want[w + c])
                        return `canvas pixel (${x}, ${y}) is ${got.slice(g, g + 3)}, bitmap pixel (${Math.floor(x / fx)}, ${Math.floor(y / fy)}) is ${want.slice(w, w + 3)}`;
            }
        return null;
    }, png.toString('base64'));
}
