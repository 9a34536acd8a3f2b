import {chromium} from 'playwright-core';
import {serve} from '../../tools/serve_web.mjs';
const {server, url} = await serve(process.argv[2]);
const browser = await chromium.launch({executablePath: '/usr/bin/chromium', headless: true});
for (let i = 0; i < 3; i++) {
const page = await browser.newPage({viewport: {width: 1600, height: 1240}});
await page.addInitScript(() => { window.shows = []; const p = setInterval(() => { if (window.Module && Module.karth && !Module.karth._w) { const s = Module.karth.show; Module.karth.show = (x) => { shows.push(performance.now()); s(x); }; Module.karth._w = 1; } }, 1); });
await page.goto(url);
await page.waitForFunction(() => Module._web_screen_text && Module.UTF8ToString(Module._web_screen_text()).includes('Would you like'), null, {timeout: 10000, polling: 5});
console.log(await page.evaluate(() => JSON.stringify({now: performance.now(), shows: shows.slice(0,5).map(Math.round), mark: performance.getEntriesByName("karthmoor-shown").map(e=>Math.round(e.startTime)), res: performance.getEntriesByType('resource').map(r => [r.name.split('/').pop(), Math.round(r.startTime), Math.round(r.responseEnd)])})));
await page.close();
}
await browser.close(); server.close();
