// Serves the web build's folder on 127.0.0.1 only: for ./play --web, and
// for the page's tests and benchmark, which import serve().
//   node tools/serve_web.mjs FOLDER [PORT]
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import {pathToFileURL} from 'node:url';

const TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript',
    '.wasm': 'application/wasm',
    '.data': 'application/octet-stream',
    '.png': 'image/png',
    '.md': 'text/plain; charset=utf-8',
};

// Gives {server, url, bytes_sent()} once it listens.
export function serve(folder, port = 0) {
    const root = path.resolve(folder);
    let sent = 0;
    const server = http.createServer((request, response) => {
        const wanted = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
        const file = path.join(root, wanted.endsWith('/') ? wanted + 'index.html' : wanted);
        if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
            response.writeHead(404).end();
            return;
        }
        const body = fs.readFileSync(file);
        sent += body.length;
        response.writeHead(200, {
            'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
            'Content-Length': body.length,
            'Cache-Control': 'no-cache',
        });
        response.end(body);
    });
    return new Promise((resolve, reject) => {
        server.on('error', reject);
        server.listen(port, '127.0.0.1', () => {
            resolve({server, url: `http://127.0.0.1:${server.address().port}/`, bytes_sent: () => sent});
        });
    });
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
    const [folder, port] = process.argv.slice(2);
    const {url} = await serve(folder, Number(port || 8017));
    console.log(`Karthmoor is at ${url} (Ctrl-C stops the server)`);
}
