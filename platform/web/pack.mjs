// The web build's last step, after the link: the page's own files beside
// index.html, the build's version in the addresses of the files that make
// one build, the service worker that keeps them, and each file compressed
// once for the server to send to a browser that takes it.
//   node pack.mjs SOURCE_FOLDER BUILD_FOLDER
// It can run again on a build folder: the version follows the files.
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const [source, out] = process.argv.slice(2);
// The files of one build, asked for by index.html and index.js with the version.
const VERSIONED = ['index.js', 'index.wasm', 'index.data', 'page.css'];
// Beside them: the guide, its picture and what a phone shows of the page.
const UNVERSIONED = ['manifest.webmanifest', 'icon-32.png', 'icon-192.png', 'icon-512.png', 'playing.html', 'playing_colour.png'];
// PNG is compressed already.
const COMPRESSED = ['index.html', 'sw.js', ...VERSIONED, ...UNVERSIONED].filter((name) => !name.endsWith('.png'));

const at = (name) => path.join(out, name);
for (const name of ['page.css', 'manifest.webmanifest']) fs.copyFileSync(path.join(source, name), at(name));

const versioned = new RegExp(`\\b(${VERSIONED.join('|').replace(/\./g, '\\.')})(\\?v=\\w+)?(["'])`, 'g');
const html = fs.readFileSync(at('index.html'), 'utf8').replace(versioned, '$1$3')
    .replace(/(<meta name="karthmoor-build" content=")\w*/, '$1');
const hash = crypto.createHash('sha256').update(html);
for (const name of [...VERSIONED, ...UNVERSIONED]) hash.update(fs.readFileSync(at(name)));
const version = hash.digest('hex').slice(0, 16);

fs.writeFileSync(at('index.html'), html.replace(versioned, `$1?v=${version}$3`)
    .replace(/(<meta name="karthmoor-build" content=")\w*/, `$1${version}`));
const files = ['./', ...VERSIONED.map((name) => `${name}?v=${version}`), ...UNVERSIONED];
const worker = fs.readFileSync(path.join(source, 'service_worker.js'), 'utf8')
    .replace('@VERSION@', version).replace("'@FILES@'", files.map((file) => `'${file}'`).join(', '));
fs.writeFileSync(at('sw.js'), worker);

for (const name of COMPRESSED) {
    const bytes = fs.readFileSync(at(name));
    fs.writeFileSync(at(name) + '.gz', zlib.gzipSync(bytes, {level: 9}));
    fs.writeFileSync(at(name) + '.br', zlib.brotliCompressSync(bytes, {params: {
        [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length}}));
}
