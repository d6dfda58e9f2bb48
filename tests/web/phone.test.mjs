// The browser build on a phone: headless Chromium in phone emulation (390x844 CSS pixels,
// touch, device pixel ratio 3), the page served from build/web/. A player's first start: the
// name typed through the page's text input (what a phone's keyboard types into), Play, Battle,
// the tutorial, the middle lane held by touch until the first level is won; then the page
// reloaded, with the progress still there. Every tap and the hold are real touch events on the
// canvas; the automation driver only reads the state and where the widgets are.
//
//   node --test tests/web/          (scripts/web test installs puppeteer-core and runs this)
//
// LANEFALL_WEB_DIR (default build/web) and CHROMIUM (default: chromium on PATH) may be set.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { launchPhone, serve } from './phone.mjs';

let server;
let browser;
let page;
const consoleErrors = [];

before(async () => {
  server = await serve();
  ({ browser, page } = await launchPhone());
  page.on('console', (message) => {
    if (message.type() === 'error') consoleErrors.push(message.text());
  });
  page.on('pageerror', (error) => consoleErrors.push(String(error)));
  // The page's vibrations, as the phone's motor would get them.
  await page.evaluateOnNewDocument(() => {
    window.vibrations = [];
    navigator.vibrate = (milliseconds) => window.vibrations.push(milliseconds) > 0;
  });
});

after(async () => {
  await browser?.close();
  server?.close();
});

// Runs an automation script in the page: the JSON objects it printed.
async function run(script) {
  return page.evaluate((text) => window.lanefall.run(text), script);
}

async function state() {
  const [snapshot] = await run('state');
  return snapshot;
}

const shows = (snapshot, screen) => snapshot.screens.includes(screen);

// Polls the state until `check` holds (real seconds: the page runs at its own pace).
async function waitFor(what, check, seconds = 60) {
  const end = Date.now() + seconds * 1000;
  let last;
  while (Date.now() < end) {
    last = await state();
    if (check(last)) return last;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  assert.fail(`timed out waiting for ${what}; last state: ${JSON.stringify(last)}`);
}

// Where a widget is on the page, in CSS pixels.
async function where(target) {
  const [located] = await run(`locate ${target}`);
  assert.ok(!located.error, `${target}: ${located.error}`);
  // The window's pixels are the canvas's own pixels.
  const box = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    return { left: r.left, top: r.top, scaleX: r.width / c.width, scaleY: r.height / c.height };
  });
  return { x: box.left + located.x * box.scaleX, y: box.top + located.y * box.scaleY };
}

// A screen slides in before it takes touches, as a person sees it do.
async function waitForScreen(screen, seconds) {
  const snapshot = await waitFor(`the screen ${screen}`, (s) => shows(s, screen) && !s.blocker,
                                 seconds);
  await run('wait 1');
  return snapshot;
}

async function touch(target) {
  const at = await where(target);
  await page.touchscreen.tap(at.x, at.y);
  await run('frames 3');  // the press, the release, and what the release sets off
}

// What the browser does when the tab is hidden or shown again.
async function setTabHidden(hidden) {
  await page.evaluate((value) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => value });
    Object.defineProperty(document, 'visibilityState', { configurable: true,
                                                         get: () => (value ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

async function load() {
  await page.goto(server.url, { waitUntil: 'load' });
  await page.evaluate(() => window.lanefall.ready);
}

// The drawing buffer follows the device's pixel ratio up to about 1.1 million pixels (at ratio 3
// this phone's 390 x 693 box gets about twice its CSS pixels each way), and has the CSS pixels
// where WebGL is drawn by the CPU (as here, without a GPU).
test('the canvas fills the phone in portrait, 9:16, at a pixel ratio the renderer keeps up with', async () => {
  await load();
  const canvas = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    const probe = document.createElement('canvas').getContext('webgl2');
    const info = probe.getExtension('WEBGL_debug_renderer_info');
    return { width: c.width, height: c.height, cssWidth: r.width, cssHeight: r.height,
             gpu: info ? probe.getParameter(info.UNMASKED_RENDERER_WEBGL) : '',
             scrollable: document.documentElement.scrollHeight > innerHeight };
  });
  assert.equal(canvas.cssWidth, 390);
  assert.ok(Math.abs(canvas.cssHeight - (390 * 16) / 9) < 1, `height ${canvas.cssHeight}`);
  const ratio = canvas.width / canvas.cssWidth;
  if (/SwiftShader|llvmpipe/.test(canvas.gpu)) {
    assert.equal(ratio, 1, canvas.gpu);
  } else {
    assert.ok(ratio >= 2 && ratio <= 3, `drawing ratio ${ratio} on ${canvas.gpu}`);
    assert.ok(canvas.width * canvas.height <= 1.1e6, `${canvas.width} x ${canvas.height}`);
  }
  assert.ok(Math.abs(canvas.height - canvas.cssHeight * ratio) <= 2, `height ${canvas.height}`);
  assert.equal(canvas.scrollable, false);
});

test('a first start by touch: the name, Play, Battle, the tutorial, a lane held to a win', async () => {
  const first = await waitForScreen('InputName');
  assert.equal(first.gm.FirstOpen, true);

  await touch('InputName.inputField');
  const focused = await page.evaluate(() => document.activeElement?.id);
  assert.equal(focused, 'text-entry', 'the field opens the on-screen keyboard');
  await page.keyboard.type('Ann');
  await run('frames 3');
  await touch('InputName.accept');
  const menu = await waitForScreen('MainMenu');
  assert.equal(menu.gm.PlayerName, 'Ann');
  assert.equal(menu.gm.FirstOpen, false);

  // The first touches started the sound, and the buttons buzz.
  const feedback = await page.evaluate(() => ({
    sound: window.Module.SDL2?.audioContext?.state,
    vibrations: window.vibrations.length,
  }));
  assert.equal(feedback.sound, 'running');
  assert.ok(feedback.vibrations > 0, 'a button press vibrates');

  await touch('MainMenu.play');
  await waitForScreen('PrepScreen');
  await touch('PrepScreen.battle');
  await waitForScreen('Tutorial');
  await run('wait 1.5');
  await touch('Tutorial.spawnMid');
  await run('wait 1.3');
  await touch('Tutorial.next');
  await run('wait 0.5');

  // The tab hidden mid-battle (the phone's home button) pauses the level; back, the player
  // resumes it by touch.
  await setTabHidden(true);
  await run('frames 3');
  await setTabHidden(false);
  await waitForScreen('Pause');
  await touch('Pause.resume');
  await waitFor('the battle again', (s) => !shows(s, 'Pause'), 30);

  const lane = await where('lane1');
  await page.touchscreen.touchStart(lane.x, lane.y);
  const won = await waitFor('the win', (s) => s.currState === 'WIN', 180);
  await page.touchscreen.touchEnd();
  assert.equal(won.gm.Level, 2);
  assert.ok(won.gm.TempMoney > 0);
});

test('a reload keeps the progress', async () => {
  await new Promise((resolve) => setTimeout(resolve, 500));  // the last write reaches storage
  await load();
  const menu = await waitFor('the menu after the reload', (s) => shows(s, 'MainMenu'));
  assert.equal(menu.gm.PlayerName, 'Ann');
  assert.equal(menu.gm.FirstOpen, false);
  assert.equal(menu.gm.Level, 2);
});

test('a browser that refuses storage plays on in memory and says so', async () => {
  const refusing = await launchPhone();
  try {
    await refusing.page.evaluateOnNewDocument(() => {
      indexedDB.open = () => {
        throw new DOMException('storage is not allowed here', 'SecurityError');
      };
    });
    await refusing.page.goto(server.url, { waitUntil: 'load' });
    await refusing.page.evaluate(() => window.lanefall.ready);
    const notice = await refusing.page.evaluate(() => {
      const element = document.getElementById('notice');
      return { shown: getComputedStyle(element).display !== 'none', text: element.textContent };
    });
    assert.ok(notice.shown);
    assert.match(notice.text, /progress/);
    for (;;) {
      const [s] = await refusing.page.evaluate(() => window.lanefall.run('state'));
      if (shows(s, 'InputName')) {
        assert.equal(s.gm.FirstOpen, true);
        break;
      }
      await new Promise((resolve) => setTimeout(resolve, 200));
    }
  } finally {
    await refusing.browser.close();
  }
});

test('no error in the console', () => {
  assert.deepEqual(consoleErrors, []);
});
