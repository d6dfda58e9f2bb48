// The browser build's figures, one JSON line each (as scripts/bench prints them):
//   web_transfer_gzip     the bytes of everything the page loads, each file gzipped (MB)
//   web_menu_first_start  navigation to the name entry taking touches, on a first start (s);
//                         the baseline is the game's own start-up waits in the same run, as
//                         the desktop build's headless clock counts them
//   web_menu_return       the same to the main menu, for a returning player (s)
//   web_battle_frame2000  one 2,000-unit battle frame in the browser (ms); the baseline is the
//                         same program built for the desktop, both pinned to the same two
//                         CPUs (the idlest, or LANEFALL_BENCH_CPUS) and run in turns
//                         (LANEFALL_BENCH_ROUNDS, 5 by default); the medians of the rounds
//
//   node tests/web/bench.mjs NATIVE_BENCH NATIVE_GAME BENCH_PAGE_DIR
//
// LANEFALL_WEB_BENCH=page or =battle runs only those figures.
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { gzipSync } from 'node:zlib';

import { launchPhone, serve } from './phone.mjs';

const [nativeBench, nativeGame, benchPageDir] = process.argv.slice(2);

function print(bench, ours, baseline, unit) {
  const ratio = baseline ? ours / baseline : null;
  console.log(JSON.stringify({ bench, ours: Number(ours.toFixed(4)),
                               baseline: baseline === null ? null : Number(baseline.toFixed(4)),
                               unit, ratio: ratio === null ? null : Number(ratio.toFixed(4)) }));
}

async function untilScreen(page, screen) {
  for (;;) {
    const [s] = await page.evaluate(() => window.lanefall.run('state'));
    if (s.screens.includes(screen) && !s.blocker) return s;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// The game's own start-up waits: the desktop build headless (virtual frames of 1/60 s) until
// the name entry takes touches, on its clock.
function prescribedStartUp() {
  const script = 'state\nwait 0.05\n'.repeat(200) + 'quit\n';
  const out = execFileSync(nativeGame, ['--headless', '--save-dir', '/tmp/lanefall-bench-save-' +
                                        process.pid, '--script', '-'],
                           { input: script, encoding: 'utf8', env: { ...process.env,
                                                                     SDL_AUDIODRIVER: 'dummy' } });
  for (const line of out.split('\n')) {
    if (!line.startsWith('{"frame"')) continue;
    const s = JSON.parse(line);
    if (s.screens.includes('InputName') && !s.blocker) return s.realtime;
  }
  return null;
}

async function pageFigures() {
  const server = await serve();
  const { browser, page } = await launchPhone();
  const start = Date.now();
  await page.goto(server.url, { waitUntil: 'load' });
  await page.evaluate(() => window.lanefall.ready);
  await untilScreen(page, 'InputName');
  const firstStart = (Date.now() - start) / 1000;
  const bytes = server.served.reduce((sum, file) => sum + gzipSync(file.body).length, 0);
  print('web_transfer_gzip', bytes / 1e6, null, 'MB');

  const prescribed = prescribedStartUp();
  print('web_menu_first_start', firstStart, prescribed, 's');

  await page.evaluate(() => window.lanefall.run('wait 1\ntap InputName.inputField\ntype Ann\n' +
                                                'tap InputName.accept\nwait 2'));
  await new Promise((resolve) => setTimeout(resolve, 500));
  const again = Date.now();
  await page.reload({ waitUntil: 'load' });
  await page.evaluate(() => window.lanefall.ready);
  await untilScreen(page, 'MainMenu');
  print('web_menu_return', (Date.now() - again) / 1000, null, 's');
  await browser.close();
  server.close();
}

// The CPUs this process may use, from a list such as "2-5,8".
function allowedCpus() {
  const status = readFileSync('/proc/self/status', 'utf8');
  const list = status.match(/^Cpus_allowed_list:\s*(.*)$/m)[1].trim();
  return list.split(',').flatMap((range) => {
    const [first, last = first] = range.split('-').map(Number);
    return Array.from({ length: last - first + 1 }, (_, i) => first + i);
  });
}

// Idle time of each CPU so far (/proc/stat, in clock ticks).
function idleTicks() {
  const idle = new Map();
  for (const line of readFileSync('/proc/stat', 'utf8').split('\n')) {
    const fields = line.match(/^cpu(\d+)\s+(.*)$/);
    if (fields) idle.set(Number(fields[1]), Number(fields[2].split(/\s+/)[3]));
  }
  return idle;
}

// The CPUs that the battle frame's two builds share: LANEFALL_BENCH_CPUS, or the two of those
// this process may use that were the most idle over the last second. Two: the program's thread
// has one, and the browser's own processes the other.
async function benchCpus() {
  if (process.env.LANEFALL_BENCH_CPUS) return process.env.LANEFALL_BENCH_CPUS;
  const before = idleTicks();
  await new Promise((resolve) => setTimeout(resolve, 1000));
  const after = idleTicks();
  const idleness = (cpu) => (after.get(cpu) ?? 0) - (before.get(cpu) ?? 0);
  return allowedCpus().sort((a, b) => idleness(b) - idleness(a)).slice(0, 2).join(',');
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function browserBattleFrame(cpus) {
  const server = await serve(resolve(benchPageDir));
  const { browser, page } = await launchPhone({ cpus });
  const line = new Promise((resolve) => {
    page.on('console', (m) => {
      if (m.text().startsWith('{"bench"')) resolve(JSON.parse(m.text()));
    });
  });
  await page.goto(server.url + 'battle_frame.html');
  const { ours } = await line;
  await browser.close();
  server.close();
  return ours;
}

// Both builds on the same CPUs, taking turns, so that whatever else the machine runs meanwhile
// weighs on both alike; the figure is the median of the rounds' medians.
async function battleFrame() {
  const cpus = await benchCpus();
  const rounds = Number(process.env.LANEFALL_BENCH_ROUNDS || 5);
  const native = [];
  const browser = [];
  for (let round = 0; round < rounds; ++round) {
    const out = execFileSync('taskset', ['-c', cpus, nativeBench], { encoding: 'utf8' });
    native.push(JSON.parse(out.split('\n').find((l) => l.startsWith('{"bench"'))).ours);
    browser.push(await browserBattleFrame(cpus));
  }
  console.error(`battle frame on CPUs ${cpus}: native ${native.join(' ')} ms, browser ${browser.join(' ')} ms`);
  print('web_battle_frame2000', median(browser), median(native), 'ms');
}

const only = process.env.LANEFALL_WEB_BENCH;
if (only !== 'battle') await pageFigures();
if (only !== 'page') await battleFrame();
