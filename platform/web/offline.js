// The page kept for play without the network, and put on a phone's home
// screen as an app: its service worker (sw.js, written by the build) keeps
// the build's files. Browsers have service workers only for pages of a
// secure origin (https, or 127.0.0.1 and localhost); elsewhere the page
// plays online only.
if (navigator.serviceWorker)
    addEventListener('load', () => navigator.serviceWorker.register('sw.js').catch(() => {}));
