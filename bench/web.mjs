// The web build's benchmark (bench/web.sh): the time from the page's load
// to the title on the canvas, the bytes the server sends for it, and the CPU
// the browser takes while the title menu waits (and while a prompt waits
// with the audio running, which starts at the first key).
//   node bench/web.mjs BUILD_WEB [SECONDS]
import fs from 'node:fs';
import {VIEWPORT, open_page, start, wait_for_text} from '../tests/web/page_lib.mjs';

const [web, seconds = '20'] = process.argv.slice(2);
const LOADS = 5;
const TICKS = 100;  // clock ticks a second of /proc/PID/stat

// Every process under `pid`, with the CPU ticks it has used.
function processes(pid) {
    const all = [];
    const children = (p) => {
        let kids = [];
        try {
            for (const task of fs.readdirSync(`/proc/${p}/task`))
                kids = kids.concat(fs.readFileSync(`/proc/${p}/task/${task}/children`, 'utf8').split(' ').filter(Boolean));
        } catch {}
        return kids;
    };
    const walk = (p) => {
        try {
            const stat = fs.readFileSync(`/proc/${p}/stat`, 'utf8').split(') ')[1].split(' ');
            const cmd = fs.readFileSync(`/proc/${p}/cmdline`, 'utf8');
            const type = (cmd.match(/--type=([a-z-]+)/) || [, 'browser'])[1];
            if (p !== String(process.pid)) all.push({pid: p, type, ticks: Number(stat[11]) + Number(stat[12])});
        } catch {}
        for (const kid of children(p)) walk(kid);
    };
    walk(String(pid));
    return all;
}

// Chromium's processes are all under this one. What the page did just
// before (loading, drawing) is let settle first.
async function cpu_over(ms) {
    await new Promise((r) => setTimeout(r, 3000));
    const pid = process.pid;
    const before = new Map(processes(pid).map((p) => [p.pid, p.ticks]));
    const t0 = Date.now();
    await new Promise((r) => setTimeout(r, ms));
    const span = (Date.now() - t0) / 1000;
    const by_type = {};
    for (const p of processes(pid)) by_type[p.type] = (by_type[p.type] || 0) + (p.ticks - (before.get(p.pid) ?? p.ticks));
    const total = Object.values(by_type).reduce((a, b) => a + b, 0);
    by_type.all = total;
    return Object.entries(by_type).filter(([, ticks]) => ticks > 0)
        .map(([t, ticks]) => `${t} ${(100 * ticks / TICKS / span).toFixed(2)}%`).join(', ');
}

const {site, browser, stop} = await start(web);
const times = [];
let bytes = 0;
for (let i = 0; i < LOADS; i++) {
    const context = await browser.newContext({viewport: VIEWPORT});
    const sent = site.bytes_sent();
    const page = await open_page(context, site.url);
    await page.waitForFunction(() => performance.getEntriesByName('karthmoor-shown').length > 0);
    times.push(await page.evaluate(() => performance.getEntriesByName('karthmoor-shown')[0].startTime));
    bytes = site.bytes_sent() - sent;
    if (i < LOADS - 1) await context.close();
    else {
        const page_at_title = page;
        await wait_for_text(page_at_title, 'Would you like to:');
        console.log(`CPU at the title menu over ${seconds} s (of one core):`, await cpu_over(seconds * 1000));
        await page_at_title.keyboard.press('s');
        await wait_for_text(page_at_title, '<RET> to use stats');
        console.log(`CPU at the roll's prompt, audio running, over ${seconds} s:`, await cpu_over(seconds * 1000));
    }
}
times.sort((a, b) => a - b);
console.log(`page load to the title: median ${times[LOADS >> 1].toFixed(0)} ms, slowest ${times[LOADS - 1].toFixed(0)} ms of ${LOADS} loads (aim: under 1000 ms)`);
console.log(`bytes sent for a load: ${bytes} (aim: under 1.5 MB)`);
for (const name of ['index.html', 'index.js', 'index.wasm', 'index.data'])
    console.log(`  ${name} ${fs.statSync(`${web}/${name}`).size}`);
await stop();
