// The browser build played as a person would, in headless Chromium: it looks at the page through
// screenshots only, so what it checks is what a player sees.
// Usage: node browser-test.mjs PAGE_FOLDER OUT_FOLDER CHROMIUM CLIENT_FOLDER
import { createRequire } from 'node:module';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';

const [pageDir, outDir, chromiumPath, clientDir] = process.argv.slice(2);
const { chromium } = createRequire(path.join(clientDir, 'package.json'))('playwright-core');

const k_LoadTimeoutMs = 180000;
const k_ScreenTimeoutMs = 30000;
let passed = 0, failed = 0;

const percent = (share) => (100 * share).toFixed(2) + '%';

function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (ok) ++passed; else ++failed;
}

// --- A static server for the page, on a free port of this machine --------------------------------
const k_Types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream' };
function serve() {
  const server = http.createServer((request, response) => {
    const name = path.basename(new URL(request.url, 'http://localhost').pathname) || 'podium.html';
    const file = path.join(pageDir, name);
    if (!fs.existsSync(file)) { response.writeHead(404); response.end(); return; }
    response.writeHead(200, { 'Content-Type': k_Types[path.extname(name)] || 'application/octet-stream', 'Cache-Control': 'no-cache' });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// --- Pictures: Chromium's screenshots are 8-bit RGB(A) PNGs -----------------------------------------
function decodePng(buffer) {
  let offset = 8, width = 0, height = 0, channels = 0;
  const data = [];
  while (offset < buffer.length) {
    const length = buffer.readUInt32BE(offset);
    const type = buffer.toString('ascii', offset + 4, offset + 8);
    const body = buffer.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0); height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error('unexpected PNG format');
      channels = { 2: 3, 6: 4 }[body[9]];
      if (!channels) throw new Error('unexpected PNG colour type ' + body[9]);
    } else if (type === 'IDAT') data.push(body);
    offset += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(width * height * 3);
  let previous = Buffer.alloc(stride), line = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const source = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? line[i - channels] : 0, b = previous[i], c = i >= channels ? previous[i - channels] : 0;
      let predictor = 0;
      if (filter === 1) predictor = a;
      else if (filter === 2) predictor = b;
      else if (filter === 3) predictor = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        predictor = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = (source[i] + predictor) & 0xff;
    }
    for (let x = 0; x < width; ++x)
      for (let k = 0; k < 3; ++k) pixels[(y * width + x) * 3 + k] = line[x * channels + k];
    [previous, line] = [line, previous];
  }
  return { width, height, pixels };
}

// A region given as fractions of the picture: [left, top, right, bottom].
function* regionPixels(picture, [l, t, r, b]) {
  const x0 = Math.floor(l * picture.width), x1 = Math.ceil(r * picture.width);
  const y0 = Math.floor(t * picture.height), y1 = Math.ceil(b * picture.height);
  for (let y = y0; y < y1; ++y)
    for (let x = x0; x < x1; ++x) {
      const i = (y * picture.width + x) * 3;
      yield [picture.pixels[i], picture.pixels[i + 1], picture.pixels[i + 2], x, y];
    }
}

// A drawn frame has many colours and no colour covering nearly all of it.
function looksDrawn(picture) {
  const counts = new Map();
  for (const [r, g, b] of regionPixels(picture, [0, 0, 1, 1])) {
    const key = (r >> 4) << 8 | (g >> 4) << 4 | (b >> 4);
    counts.set(key, (counts.get(key) || 0) + 1);
  }
  const largest = Math.max(...counts.values());
  return counts.size >= 32 && largest < 0.8 * picture.width * picture.height;
}

// The share of a region's pixels that are white text in one picture and not in the other: the HUD's
// panels are see-through, so the road behind them must not count.
function textDifference(a, b, region) {
  const isText = (r, g, bl) => r > 200 && g > 200 && bl > 200;
  let changed = 0, n = 0;
  const second = regionPixels(b, region);
  for (const [r, g, bl] of regionPixels(a, region)) {
    const [r2, g2, b2] = second.next().value;
    if (isText(r, g, bl) !== isText(r2, g2, b2)) ++changed;
    ++n;
  }
  return changed / n;
}

const isGreenButton = (r, g, b) => g > 130 && g - r > 70 && g - b > 50;
const isRedLight = (r, g, b) => r > 180 && g < 90 && b < 90;

function countPixels(picture, region, test) {
  let n = 0;
  for (const [r, g, b] of regionPixels(picture, region)) if (test(r, g, b)) ++n;
  return n;
}

// --- The page ----------------------------------------------------------------------------------------
async function shot(page, name) {
  const buffer = await page.screenshot(name ? { path: path.join(outDir, name + '.png') } : {});
  return decodePng(buffer);
}

async function waitLoaded(page) {
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.calledRun &&
    document.getElementById('loading').style.display === 'none', null, { timeout: k_LoadTimeoutMs });
  // A few frames for the first scene's loads to show.
  await page.waitForTimeout(1500);
}

// A tap where the page has touch, a click of the mouse where it has not.
async function press(page, x, y) {
  if (await page.evaluate(() => navigator.maxTouchPoints > 0)) await page.touchscreen.tap(x, y);
  else await page.mouse.click(x, y);
  await page.waitForTimeout(1200);
}

// Every screen's next step is its one green button (Play, Buy, Race, Career): press its middle.
async function tapGreenButton(page, what) {
  const picture = await shot(page);
  let sx = 0, sy = 0, n = 0;
  for (const [r, g, b, x, y] of regionPixels(picture, [0, 0, 1, 1]))
    if (isGreenButton(r, g, b)) { sx += x; sy += y; ++n; }
  if (n < 500) throw new Error(`no green button to tap for ${what}`);
  const viewport = page.viewportSize();
  await press(page, sx / n * viewport.width / picture.width, sy / n * viewport.height / picture.height);
}

async function tapAt(page, fx, fy) {
  const viewport = page.viewportSize();
  await press(page, fx * viewport.width, fy * viewport.height);
}

// Shares of text pixels: a changed label or number, and the same one drawn again.
const k_Changed = 0.005;
const k_Same = 0.0005;
const k_CoinBand = [0.75, 0, 1, 0.12];
const k_NameBand = [0.3, 0.15, 0.7, 0.26];
const k_MenuButtons = [0.2, 0.68, 0.8, 1];
const k_NextCar = [0.94, 0.5];
const k_StartLights = [0.37, 0.15, 0.63, 0.30];
const k_Speedometer = [0.43, 0.82, 0.57, 0.98];

// Polls the start lights from the moment the race scene shows until they go out.
async function watchCountdown(page) {
  const counts = [];
  const start = Date.now();
  let speedDuringCountdown = null;
  while (Date.now() - start < k_ScreenTimeoutMs) {
    const picture = await shot(page);
    const red = countPixels(picture, k_StartLights, isRedLight);
    counts.push(red);
    if (red > 0 && !speedDuringCountdown) speedDuringCountdown = picture;
    const most = Math.max(...counts);
    if (most > 0 && red < 0.1 * most) return { counts, speedDuringCountdown };
    await page.waitForTimeout(150);
  }
  return { counts, speedDuringCountdown };
}

// Whether the page's condition comes true within the time a screen gets.
async function becomes(page, condition, argument) {
  try {
    await page.waitForFunction(condition, argument, { timeout: k_ScreenTimeoutMs });
    return true;
  } catch {
    return false;
  }
}

async function framesPerSecond(page, seconds) {
  return page.evaluate((ms) => new Promise((resolve) => {
    let frames = 0;
    const start = performance.now();
    const tick = (now) => { ++frames; if (now - start < ms) requestAnimationFrame(tick); else resolve(frames * 1000 / (now - start)); };
    requestAnimationFrame(tick);
  }), seconds * 1000);
}

// Play, [the next car,] Buy, Race, Career: a new player owns no car yet.
async function playToRace(page, size, { nextCar }) {
  await page.goto(baseUrl + 'podium.html');
  await waitLoaded(page);
  const garage = await shot(page, `garage-${size}`);
  check(looksDrawn(garage), `${size}: the garage is drawn`);
  await tapGreenButton(page, 'Play');
  const fresh = await shot(page, `cars-${size}`);
  if (nextCar) {
    await tapAt(page, ...k_NextCar);
    const next = await shot(page);
    const name = textDifference(fresh, next, k_NameBand);
    check(name > k_Changed, `${size}: the arrow shows the next car (${percent(name)} of the name)`);
  }
  await tapGreenButton(page, 'Buy');
  const bought = await shot(page, `bought-${size}`);
  const coins = textDifference(fresh, bought, k_CoinBand);
  check(coins > k_Changed, `${size}: buying the car changes the coins (${percent(coins)} of the counter)`);
  await tapGreenButton(page, 'Race');
  await tapGreenButton(page, 'Career');
  return { fresh, bought };
}

// The gas: the up arrow on a keyboard, a finger held on the pedal (bottom right) on a phone.
const k_GasPedal = [0.925, 0.83];
const keyboardGas = {
  what: 'the up arrow is held',
  press: (page) => page.keyboard.down('ArrowUp'),
  release: (page) => page.keyboard.up('ArrowUp'),
};
const touchGas = {
  what: 'a finger is held on the gas pedal',
  async press(page) {
    const viewport = page.viewportSize();
    this.session = await page.context().newCDPSession(page);
    const point = { x: k_GasPedal[0] * viewport.width, y: k_GasPedal[1] * viewport.height, id: 1 };
    await this.session.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] });
  },
  async release() {
    await this.session.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  },
};

// A gamepad of the browser's standard layout, made up before the page loads: its south face button
// is the gas.
function fakeGamepad() {
  const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
  const pad = { id: 'test pad', index: 0, connected: true, mapping: 'standard', timestamp: 1, axes: [0, 0, 0, 0], buttons };
  window.podiumTestPad = pad;
  Object.defineProperty(navigator, 'getGamepads', { value: () => [pad, null, null, null], configurable: true });
}
const setSouthButton = (down) => {
  const pad = window.podiumTestPad;
  pad.buttons[0] = { pressed: down, touched: down, value: down ? 1 : 0 };
  pad.timestamp++;
};
const gamepadGas = {
  what: "the gamepad's south button is held",
  press: (page) => page.evaluate(setSouthButton, true),
  release: (page) => page.evaluate(setSouthButton, false),
};

async function checkRace(page, size, gas) {
  const { counts, speedDuringCountdown } = await watchCountdown(page);
  const lit = counts.filter((n) => n > 0);
  const most = Math.max(0, ...counts);
  check(lit.length >= 2 && lit[lit.length - 1] > lit[0] && counts[counts.length - 1] < 0.1 * most,
    `${size}: the start lights come on one by one and go out (red pixels: ${counts.join(' ')})`);
  if (!speedDuringCountdown) return;
  await page.waitForTimeout(1000);
  const idle = await shot(page, `race-start-${size}`);
  const still = textDifference(speedDuringCountdown, idle, k_Speedometer);
  check(still < k_Same, `${size}: the car stands still without input (${percent(still)} of the speedometer changed)`);
  await gas.press(page);
  const fps = await framesPerSecond(page, 4);
  const driving = await shot(page, `race-${size}`);
  await gas.release(page);
  const moved = textDifference(idle, driving, k_Speedometer);
  check(moved > 0.02, `${size}: the speedometer moves while ${gas.what} (${percent(moved)} of its pixels)`);
  console.log(`     ${size}: ${fps.toFixed(1)} frames per second in the race while ${gas.what}`);
}

let baseUrl = '';
const server = await serve();
baseUrl = `http://127.0.0.1:${server.address().port}/`;
const browser = await chromium.launch({ executablePath: chromiumPath, headless: true });
try {
  // A phone held sideways: taps all the way to a race. Upright, the page asks to turn it.
  {
    const context = await browser.newContext({ viewport: { width: 844, height: 390 }, hasTouch: true, isMobile: true });
    const page = await context.newPage();
    await playToRace(page, '844x390', { nextCar: false });
    check(await page.evaluate(() => document.fullscreenElement !== null), '844x390: a tap makes the page fullscreen');
    check(await page.evaluate(() => audioContexts.length > 0 && audioContexts.every((c) => c.state === 'running')),
      '844x390: the sound runs after the first tap');
    await checkRace(page, '844x390', touchGas);
    const hint = () => getComputedStyle(document.getElementById('rotate')).display;
    check(await page.evaluate(hint) === 'none', '844x390: no rotate hint in landscape');
    await page.setViewportSize({ width: 390, height: 844 });
    check(await page.evaluate(hint) !== 'none', '390x844: the rotate hint shows in portrait');
    await context.close();
  }

  // The device's language: a Japanese browser sees the garage's buttons in Japanese.
  {
    const context = await browser.newContext({ viewport: { width: 844, height: 390 }, hasTouch: true, isMobile: true, locale: 'ja-JP' });
    const page = await context.newPage();
    await page.goto(baseUrl + 'podium.html');
    await waitLoaded(page);
    const japanese = await shot(page, 'garage-844x390-ja');
    const english = decodePng(fs.readFileSync(path.join(outDir, 'garage-844x390.png')));
    const changed = textDifference(english, japanese, k_MenuButtons);
    check(changed > k_Changed, `844x390, ja-JP: the garage speaks the browser's language (${percent(changed)} of the buttons' text differs)`);
    await context.close();
  }

  // Another size, driven with a gamepad.
  {
    const context = await browser.newContext({ viewport: { width: 960, height: 540 }, hasTouch: true });
    await context.addInitScript(fakeGamepad);
    const page = await context.newPage();
    await playToRace(page, '960x540', { nextCar: false });
    await checkRace(page, '960x540', gamepadGas);
    await context.close();
  }

  // The desktop size with a mouse, then a reload and a start with no server.
  {
    const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(String(error)));
    const { fresh, bought } = await playToRace(page, '1280x720', { nextCar: true });
    check(parseFloat(await page.evaluate(() => document.getElementById('fill').style.width)) >= 99.9,
      '1280x720: the progress bar filled while the assets downloaded');
    await checkRace(page, '1280x720', keyboardGas);

    await page.waitForFunction(() => Module.podiumStore.idle && Module.podiumStore.saves > 0, null, { timeout: k_ScreenTimeoutMs });
    // A phone may end a hidden tab: hiding the page writes the store out again.
    const savesBefore = await page.evaluate(() => Module.podiumStore.saves);
    await page.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    check(await becomes(page, (n) => Module.podiumStore.idle && Module.podiumStore.saves > n, savesBefore),
      'hiding the page writes the stored progress out');
    await page.reload();
    await waitLoaded(page);
    await tapGreenButton(page, 'Play');
    const again = await shot(page, 'cars-after-reload');
    for (const [band, what] of [[k_CoinBand, 'coins'], [k_NameBand, 'selected car']]) {
      const kept = textDifference(bought, again, band), fromNew = textDifference(fresh, again, band);
      check(kept < k_Same && fromNew > k_Changed,
        `a reload keeps the ${what} (${percent(kept)} changed since the purchase, ${percent(fromNew)} from a new player's)`);
    }

    await page.waitForFunction(async () => (await (await caches.open('podium')).keys()).length >= 4, null,
      { timeout: k_ScreenTimeoutMs });
    await new Promise((resolve) => server.close(resolve));
    server.closeAllConnections();
    await page.reload();
    await waitLoaded(page);
    check(looksDrawn(await shot(page, 'garage-offline')), 'the page starts again with no server');
    check(errors.length === 0, `no script errors${errors.length ? ': ' + errors.join('; ') : ''}`);
    await context.close();
  }
} catch (error) {
  check(false, String(error.stack || error));
} finally {
  await browser.close();
  server.close();
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
