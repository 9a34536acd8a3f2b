// The local server of ./play --web against the requests any page the player
// has open could send it: each gets its answer and the server goes on.
//   node tests/web/server.mjs
import assert from 'node:assert/strict';
import {execFileSync, spawn, spawnSync} from 'node:child_process';
import {once} from 'node:events';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {fileURLToPath} from 'node:url';

const SERVER = fileURLToPath(new URL('../../tools/serve_web.mjs', import.meta.url));
const base = fs.mkdtempSync(path.join(os.tmpdir(), 'serve-'));
const root = path.join(base, 'site');
let server, port;

before(async () => {
    // The page's files: two of them, one a link inside the folder, one a
    // link out of it, one a FIFO; beside them, the build's own files.
    fs.mkdirSync(path.join(root, 'sub'), {recursive: true});
    fs.writeFileSync(path.join(root, 'index.html'), '<p>title</p>');
    fs.writeFileSync(path.join(root, 'index.js'), 'run();');
    fs.writeFileSync(path.join(base, 'secret'), 'not for pages');
    fs.symlinkSync('index.js', path.join(root, 'index.wasm'));
    fs.symlinkSync(path.join(base, 'secret'), path.join(root, 'index.data'));
    execFileSync('mkfifo', [path.join(root, 'playing.html')]);
    fs.symlinkSync(base, path.join(root, 'up'));
    for (const file of ['CMakeCache.txt', 'build.ninja', 'compile_commands.json', 'libkarth_core.a', 'sub/index.html'])
        fs.writeFileSync(path.join(root, file), 'the build\'s own');
    // As ./play --web runs it, on a port of its choosing.
    server = spawn(process.execPath, [SERVER, root, '0'], {stdio: ['ignore', 'pipe', 'inherit']});
    const [line] = await once(server.stdout, 'data');
    port = Number(/127\.0\.0\.1:([0-9]+)/.exec(line.toString())[1]);
});
after(() => {
    server.kill();
    fs.rmSync(base, {recursive: true, force: true});
});

// One request as written, on a connection of its own; gives the status line's
// code (NaN when the server closed the connection or gave no answer within
// 20 s), the headers (names in lower case) and the body.
function raw(text) {
    return new Promise((resolve) => {
        const socket = net.connect(port, '127.0.0.1', () => socket.write(text));
        socket.setTimeout(20000, () => socket.destroy());
        const chunks = [];
        socket.on('data', (c) => chunks.push(c));
        socket.on('error', () => {});
        socket.on('close', () => {
            const all = Buffer.concat(chunks).toString('latin1');
            const [head, ...body] = all.split('\r\n\r\n');
            const [status, ...lines] = head.split('\r\n');
            const headers = Object.fromEntries(lines.map((l) => [l.slice(0, l.indexOf(':')).toLowerCase(), l.slice(l.indexOf(':') + 1).trim()]));
            resolve({code: Number(status.split(' ')[1]), headers, body: body.join('\r\n\r\n')});
        });
    });
}
const request = (method, target, extra = '', host = `127.0.0.1:${port}`) =>
    raw(`${method} ${target} HTTP/1.1\r\nHost: ${host}\r\nConnection: close\r\n${extra}\r\n`);

test('hostile and odd requests get their answers, and the server goes on', async () => {
    const cases = [
        // method, target, code, body (when it is checked)
        ['GET', '/', 200, '<p>title</p>'],
        ['GET', '/index.js?v=2', 200, 'run();'],
        ['GET', '/%69ndex.js', 200, 'run();'],
        ['GET', '/index.wasm', 200, 'run();'],  // a link that stays inside
        ['HEAD', '/index.js', 200, ''],
        ['GET', '/%', 400],
        ['GET', '/%zz', 400],
        ['GET', '/%E0%A4%A', 400],
        ['GET', '/%C0%80', 400],
        ['GET', '/index.html%00.js', 400],
        ['GET', '*', 400],
        ['GET', 'http://127.0.0.1/index.html', 400],
        ['GET', '/../secret', 404],
        ['GET', '/%2e%2e/secret', 404],
        ['GET', '/sub/..%2f..%2fsecret', 404],
        ['GET', '/index.data', 404],  // a link out of the folder
        ['GET', '/up/secret', 404],
        ['GET', '/sub', 404],  // a folder
        ['GET', '/sub/', 404],
        ['GET', '/playing.html', 404],  // a FIFO
        ['GET', '/missing', 404],
        // Not the page's: the build's own files and folders.
        ['GET', '/CMakeCache.txt', 404],
        ['GET', '/build.ninja', 404],
        ['GET', '/compile_commands.json', 404],
        ['GET', '/libkarth_core.a', 404],
        ['GET', '/sub/index.html', 404],
        ['GET', '/CMakeFiles/', 404],
        ['GET', '//index.html', 404],
        ['POST', '/index.html', 405],
        ['PUT', '/index.html', 405],
        ['DELETE', '/index.html', 405],
        ['OPTIONS', '*', 405],
    ];
    for (const [method, target, code, body] of cases) {
        const got = await request(method, target);
        assert.equal(got.code, code, `${method} ${target}`);
        if (body !== undefined) assert.equal(got.body, body, `${method} ${target}`);
        if (code === 405) assert.equal(got.headers.allow, 'GET, HEAD');
    }
    assert.equal(server.exitCode, null, 'the server ended');
    const head = await request('HEAD', '/index.js');
    assert.equal(head.headers['content-length'], '6');
    assert.equal((await request('GET', '/')).code, 200);
});

test('only a Host naming this server is answered', async () => {
    for (const [host, code] of [
        [`localhost:${port}`, 200],
        ['evil.example', 421],
        [`evil.example:${port}`, 421],
        ['127.0.0.1', 421],
        [`127.0.0.1:${port + 1}`, 421],
    ])
        assert.equal((await request('GET', '/', '', host)).code, code, host);
    // No Host at all.
    assert.ok((await raw('GET / HTTP/1.0\r\n\r\n')).code >= 400);
    assert.ok((await raw('GET / HTTP/1.1\r\nConnection: close\r\n\r\n')).code >= 400);
});

test('a file it has seen is not sent again', async () => {
    const first = await request('GET', '/index.js');
    assert.ok(first.headers.etag);
    for (const extra of [`If-None-Match: ${first.headers.etag}\r\n`, `If-Modified-Since: ${first.headers['last-modified']}\r\n`]) {
        const again = await request('GET', '/index.js', extra);
        assert.equal(again.code, 304, extra);
        assert.equal(again.body, '');
    }
    const changed = await request('GET', '/index.js', 'If-None-Match: "other"\r\n');
    assert.equal(changed.code, 200);
});

test('a compressed copy goes to a browser that takes it, never a stale one', async () => {
    const later = new Date(Date.now() + 10000), earlier = new Date(Date.now() - 10000);
    fs.writeFileSync(path.join(root, 'index.js.br'), 'brotli');
    fs.writeFileSync(path.join(root, 'index.js.gz'), 'gzip');
    fs.utimesSync(path.join(root, 'index.js.br'), later, later);
    fs.utimesSync(path.join(root, 'index.js.gz'), later, later);
    fs.writeFileSync(path.join(root, 'index.html.gz'), 'an old build');
    fs.utimesSync(path.join(root, 'index.html.gz'), earlier, earlier);
    for (const [target, takes, encoding, body] of [
        ['/index.js', 'gzip, deflate, br', 'br', 'brotli'],
        ['/index.js', 'gzip', 'gzip', 'gzip'],
        ['/index.js', 'br;q=0, gzip;q=0.5', 'gzip', 'gzip'],
        ['/index.js', 'identity', undefined, 'run();'],
        ['/index.js', '', undefined, 'run();'],
        ['/', 'gzip', undefined, '<p>title</p>'],  // its copy is older than it
        ['/index.js.br', 'br', undefined, undefined],  // not a page's file of its own
    ]) {
        const got = await request('GET', target, takes ? `Accept-Encoding: ${takes}\r\n` : '');
        const what = `${target} taking "${takes}"`;
        if (body === undefined) {
            assert.equal(got.code, 404, what);
            continue;
        }
        assert.equal(got.headers['content-encoding'], encoding, what);
        assert.equal(got.body, body, what);
        assert.equal(got.headers.vary, 'Accept-Encoding', what);
    }
    const plain = await request('GET', '/index.js'), packed = await request('GET', '/index.js', 'Accept-Encoding: br\r\n');
    assert.notEqual(plain.headers.etag, packed.headers.etag);
    for (const file of ['index.js.br', 'index.js.gz', 'index.html.gz']) fs.rmSync(path.join(root, file));
});

test('files that come and go while it serves them', async () => {
    // As when build-web/ is made again while the page loads: the file is
    // written, removed and made a folder between the server's steps.
    const file = path.join(root, 'playing.html');
    fs.rmSync(file);
    const turn = () => new Promise((resolve) => setImmediate(resolve));
    let going = true;
    const churn = (async () => {
        while (going) {
            fs.writeFileSync(file, 'x'.repeat(100000));
            await turn();
            fs.rmSync(file);
            await turn();
            fs.mkdirSync(file);
            await turn();
            fs.rmdirSync(file);
            await turn();
        }
    })();
    const answers = await Promise.all(Array.from({length: 300}, () => request('GET', '/playing.html')));
    going = false;
    await churn;
    for (const got of answers) assert.ok([200, 404].includes(got.code), String(got.code));
    assert.equal((await request('GET', '/')).code, 200);
});

test('a server that cannot start says why on one line', () => {
    const run = (...args) => spawnSync(process.execPath, [SERVER, ...args], {encoding: 'utf8', timeout: 20000});
    for (const [args, said] of [
        [[root, String(port)], 'EADDRINUSE'],
        [[root, 'eighty'], 'is not a port number'],
        [[root, '70000'], 'is not a port number'],
        [[path.join(base, 'none'), '0'], 'is not a folder'],
        [[path.join(root, 'game.js'), '0'], 'is not a folder'],
        [[], 'usage'],
    ]) {
        const got = run(...args);
        assert.notEqual(got.status, 0, args.join(' '));
        assert.equal(got.stderr.trim().split('\n').length, 1, got.stderr);
        assert.match(got.stderr, new RegExp(`^serve_web: .*${said}`), args.join(' '));
    }
});
