// What the browser test and the browser benchmarks share: a local server for build/web/ and
// headless Chromium in phone emulation.
import { createServer } from 'node:http';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join, normalize, resolve } from 'node:path';

import puppeteer from 'puppeteer-core';

const here = new URL('.', import.meta.url).pathname;
export const webDir = resolve(process.env.LANEFALL_WEB_DIR || join(here, '../../build/web'));

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
};

// Serves a folder (by default webDir) on 127.0.0.1 at a free port. Paths outside it are refused.
// The server keeps what it sent (server.served) for the transfer figures.
export function serve(dir = webDir) {
  return new Promise((done) => {
    const server = createServer((request, response) => {
      const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
      const file = normalize(join(dir, path === '/' ? 'index.html' : path));
      if (!file.startsWith(dir + '/')) {
        response.writeHead(403).end();
        return;
      }
      try {
        if (!statSync(file).isFile()) throw new Error('not a file');
        response.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream',
                                  'Cache-Control': 'no-store' });
        const body = readFileSync(file);
        server.served.push({ path, body });
        response.end(body);
      } catch {
        response.writeHead(404).end();
      }
    });
    server.served = [];  // every file sent, in order: {path, body}
    server.listen(0, '127.0.0.1', () => {
      server.url = `http://127.0.0.1:${server.address().port}/`;
      done(server);
    });
  });
}

export function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
}

// LANEFALL_WEB_DPR changes the device pixel ratio (3 by default), to see what drawing costs.
export const phone = { width: 390, height: 844,
                       deviceScaleFactor: Number(process.env.LANEFALL_WEB_DPR || 3),
                       isMobile: true, hasTouch: true, isLandscape: false };

// A fresh profile each time (an empty IndexedDB: a first start), removed when the browser closes.
// With `cpus` (a CPU list as taskset takes it) Chromium and every process it starts run only
// there.
export async function launchPhone({ cpus } = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'lanefall-chromium-'));
  let executablePath = chromiumPath();
  if (cpus) {
    executablePath = join(profile, 'pinned-chromium');
    writeFileSync(executablePath, `#!/bin/sh\nexec taskset -c ${cpus} ${chromiumPath()} "$@"\n`,
                  { mode: 0o755 });
  }
  const args = [
    '--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profile}`,
  ];
  // Chromium's sandbox cannot run as root; as any other user it stays on.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath, headless: true,
                                           args, defaultViewport: null });
  // The profile goes once Chromium has exited (close() waits for that).
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    rmSync(profile, { recursive: true, force: true, maxRetries: 5 });
  };
  const page = await browser.newPage();
  await page.setViewport(phone);
  return { browser, page };
}
