// The page's rows of bench/side_by_side.sh: the CPU of all the browser's
// processes while the page waits at the title menu, before and after its
// audio opens (at a key that is none of the game's), and at a key prompt;
// first that of a blank page, what the browser takes of itself.
//   node bench/side_by_side.mjs BUILD_WEB SECONDS RUNS EMULATOR_PERCENT
import fs from 'node:fs';
import {VIEWPORT, open_page, start, wait_for_text} from '../tests/web/page_lib.mjs';

const [web, seconds, runs, emulator] = process.argv.slice(2);

// The CPU time (ns) each thread of every process under this one has used.
function cpu_ns() {
    const used = new Map();
    const walk = (pid) => {
        let tasks = [];
        try {
            tasks = fs.readdirSync(`/proc/${pid}/task`);
        } catch {
            return;
        }
        for (const task of tasks) {
            try {
                if (pid !== String(process.pid))
                    used.set(task, Number(fs.readFileSync(`/proc/${pid}/task/${task}/schedstat`, 'utf8').split(' ')[0]));
                for (const kid of fs.readFileSync(`/proc/${pid}/task/${task}/children`, 'utf8').split(' ').filter(Boolean)) walk(kid);
            } catch {}
        }
    };
    walk(String(process.pid));
    return used;
}

// What the threads used since `before` (one that has ended counts for nothing).
function used_since(before) {
    let total = 0;
    for (const [task, ns] of cpu_ns()) total += ns - (before.get(task) ?? 0);
    return total;
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function row(state) {
    await sleep(3000);  // what the page did just before (loading, drawing) settles
    const shares = [];
    for (let i = 0; i < Number(runs); i++) {
        const c0 = cpu_ns(), t0 = process.hrtime.bigint();
        await sleep(Number(seconds) * 1000);
        const used = used_since(c0), t1 = process.hrtime.bigint();
        shares.push(100 * used / Number(t1 - t0));
    }
    shares.sort((a, b) => a - b);
    const m = shares[(shares.length - 1) >> 1];
    console.log(`| page     | ${state.padEnd(40)} | ${m.toFixed(2).padStart(6)}% | ${shares[0].toFixed(2).padStart(5)}-${shares.at(-1).toFixed(2)}% | ${m > 0 ? '1/' + (emulator / m).toFixed(0) : '-'} |`);
}

const {browser, site, stop} = await start(web);
const blank = await browser.newContext();
await (await blank.newPage()).goto('about:blank');
await row('a blank page, for the browser\'s own share');
await blank.close();
const page = await open_page(await browser.newContext({viewport: VIEWPORT}), site.url);
await wait_for_text(page, 'Would you like to:');
await row('title menu, no audio yet');
await page.keyboard.press('Shift');  // opens the audio; the game gets no key
await row('title menu, tune playing');
await page.keyboard.press('r');
await wait_for_text(page, 'your name?');
await row('name prompt, silent');
await stop();
