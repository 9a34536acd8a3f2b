// Serves the web build's folder on 127.0.0.1 only: for ./play --web, and
// for the page's tests and benchmark, which import serve().
//   node tools/serve_web.mjs FOLDER [PORT]
// Any page the player has open can send requests here, so only GET and
// HEAD are answered, only for a Host naming this server (a page of another
// site that has made its name point at 127.0.0.1 gets nothing), and only
// with the page's own files, regular files whose real path lies inside the
// folder: the build's other files there (its cache, its commands, with
// this machine's paths) are nobody's business. A bad request gets its 4xx
// and the server goes on. A file the build compressed (NAME.br, NAME.gz
// beside it, made after it) is sent so to a browser that takes it.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import {pathToFileURL} from 'node:url';

// The page's files and their types.
const FILES = {
    'index.html': 'text/html; charset=utf-8',
    'index.js': 'text/javascript',
    'index.wasm': 'application/wasm',
    'index.data': 'application/octet-stream',
    'page.css': 'text/css; charset=utf-8',
    'sw.js': 'text/javascript',
    'manifest.webmanifest': 'application/manifest+json',
    'icon-32.png': 'image/png',
    'icon-192.png': 'image/png',
    'icon-512.png': 'image/png',
    'playing.html': 'text/html; charset=utf-8',
    'playing_colour.png': 'image/png',
};
// The compressed copies, the better first: Content-Encoding and the file's ending.
const ENCODINGS = [['br', '.br'], ['gzip', '.gz']];
// O_NONBLOCK: a FIFO put in the folder opens at once (and is then refused)
// instead of holding a thread; O_NOFOLLOW: a link put in place of the
// resolved file after its check is not followed.
const OPEN_FLAGS = fs.constants.O_RDONLY | fs.constants.O_NONBLOCK | fs.constants.O_NOFOLLOW;

// The real path of the page's file a request names inside root, and its
// type, or a status.
async function find(root, target) {
    if (!target.startsWith('/')) return 400;
    let wanted;
    try {
        wanted = decodeURIComponent(target.split('?')[0]);
    } catch {
        return 400;
    }
    if (wanted.includes('\0')) return 400;
    const name = wanted === '/' ? 'index.html' : wanted.slice(1);
    if (!Object.hasOwn(FILES, name)) return 404;
    try {
        const file = await fs.promises.realpath(path.join(root, name));
        return file.startsWith(root + path.sep) ? {file, type: FILES[name]} : 404;
    } catch {
        return 404;
    }
}

// The encodings a request's Accept-Encoding takes (those not given q=0).
function accepted(header = '') {
    return header.split(',').map((part) => part.trim().split(/\s*;\s*/)).filter(([, q]) => !/^q=0(\.0*)?$/.test(q ?? ''))
        .map(([name]) => name.toLowerCase());
}

// The compressed copy of `file` the request takes: {handle,
// stat, encoding}, or null. A copy older than the file is of a build before.
async function compressed(request, file, stat) {
    const takes = accepted(request.headers['accept-encoding']);
    for (const [encoding, ending] of ENCODINGS) {
        if (!takes.includes(encoding)) continue;
        let handle;
        try {
            handle = await fs.promises.open(file + ending, OPEN_FLAGS);
            const got = await handle.stat();
            if (got.isFile() && got.mtimeMs >= stat.mtimeMs) return {handle, stat: got, encoding};
        } catch {
            // none
        }
        await handle?.close();
    }
    return null;
}

async function answer(request, response, root, hosts, count) {
    if (!hosts.includes(request.headers.host)) return response.writeHead(421).end();
    if (request.method !== 'GET' && request.method !== 'HEAD') return response.writeHead(405, {Allow: 'GET, HEAD'}).end();
    const found = await find(root, request.url);
    if (typeof found === 'number') return response.writeHead(found).end();
    const {file, type} = found;
    let handle;
    try {
        handle = await fs.promises.open(file, OPEN_FLAGS);
    } catch {
        return response.writeHead(404).end();
    }
    let packed = null;
    try {
        const plain = await handle.stat();
        if (!plain.isFile()) return response.writeHead(404).end();
        packed = await compressed(request, file, plain);
        const stat = packed ? packed.stat : plain;
        const tag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}${packed ? '-' + packed.encoding : ''}"`;
        const modified = stat.mtime.toUTCString();
        // Asked again each time (the build may have changed), and not sent again unchanged.
        const headers = {ETag: tag, 'Last-Modified': modified, 'Cache-Control': 'no-cache', Vary: 'Accept-Encoding'};
        if (packed) headers['Content-Encoding'] = packed.encoding;
        const since = Date.parse(request.headers['if-modified-since'] ?? '');
        if (request.headers['if-none-match'] !== undefined
            ? request.headers['if-none-match'].split(/\s*,\s*/).includes(tag)
            : since >= Date.parse(modified))
            return response.writeHead(304, headers).end();
        const body = request.method === 'GET' ? await (packed ? packed.handle : handle).readFile() : null;
        headers['Content-Type'] = type;
        headers['Content-Length'] = body ? body.length : stat.size;
        count(body ? body.length : 0);
        response.writeHead(200, headers).end(body);
    } finally {
        await handle.close();
        await packed?.handle.close();
    }
}

// Gives {server, url, bytes_sent()} once it listens; rejects with a
// one-line message when it cannot.
export async function serve(folder, port = 0) {
    let root;
    try {
        root = await fs.promises.realpath(folder);
        if (!(await fs.promises.stat(root)).isDirectory()) throw new Error();
    } catch {
        throw new Error(`${folder} is not a folder`);
    }
    let sent = 0, hosts = [];
    const server = http.createServer((request, response) => {
        answer(request, response, root, hosts, (n) => { sent += n; }).catch(() => {
            if (response.headersSent) response.destroy();
            else response.writeHead(500).end();
        });
    });
    await new Promise((resolve, reject) => {
        server.once('error', (e) => reject(new Error(`cannot listen on 127.0.0.1:${port}: ${e.code || e.message}`)));
        server.listen(port, '127.0.0.1', resolve);
    });
    const at = server.address().port;
    hosts = [`127.0.0.1:${at}`, `localhost:${at}`];
    return {server, url: `http://127.0.0.1:${at}/`, bytes_sent: () => sent};
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
    const [folder, port = '8017'] = process.argv.slice(2);
    try {
        if (folder === undefined) throw new Error('usage: node serve_web.mjs FOLDER [PORT]');
        if (!/^[0-9]{1,5}$/.test(port) || Number(port) > 65535) throw new Error(`${port} is not a port number`);
        const {url} = await serve(folder, Number(port));
        console.log(`Karthmoor is at ${url} (Ctrl-C stops the server)`);
    } catch (e) {
        console.error(`serve_web: ${e.message}`);
        process.exitCode = 1;
    }
}
