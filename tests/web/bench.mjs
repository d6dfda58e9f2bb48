// The browser build's figures, one JSON line each (as scripts/bench prints them):
//   web_transfer_gzip     the bytes of everything the page loads, each file gzipped (MB)
//   web_menu_first_start  navigation to the name entry taking touches, on a first start (s);
//                         the baseline is the game's own start-up waits in the same run, as
//                         the desktop build's headless clock counts them
//   web_menu_return       the same to the main menu, for a returning player (s)
//   web_battle_frame2000  one 2,000-unit battle frame in the browser (ms); the baseline is the
//                         same program built for the desktop, run just before
//
//   node tests/web/bench.mjs NATIVE_BENCH NATIVE_GAME BENCH_PAGE_DIR
import { execFileSync } from 'node:child_process';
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

async function battleFrame() {
  const native = execFileSync(nativeBench, { encoding: 'utf8' });
  const nativeMs = JSON.parse(native.split('\n').find((l) => l.startsWith('{"bench"'))).ours;
  const server = await serve(resolve(benchPageDir));
  const { browser, page } = await launchPhone();
  const line = new Promise((resolve) => {
    page.on('console', (m) => {
      if (m.text().startsWith('{"bench"')) resolve(JSON.parse(m.text()));
    });
  });
  await page.goto(server.url + 'battle_frame.html');
  const browserMs = (await line).ours;
  print('web_battle_frame2000', browserMs, nativeMs, 'ms');
  await browser.close();
  server.close();
}

await pageFigures();
await battleFrame();
