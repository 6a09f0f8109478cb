// The page as a player meets it, in headless Chromium: progress kept across a reload, clicks
// that land on the drawn button at an odd window size, the share button's link copied and
// opened in a new tab, the store's dialog and its sale, a start without the server after the
// first visit, a hidden tab's write to IndexedDB, a second tab refused, the sound started by
// the first tap, a browser without WebAssembly or IndexedDB told so, and no uncaught error.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openPage, openUrl, startServer, waitForExit } from './launcher.mjs';

// The scripted visits play in real time: 900 and 700 ticks at 60 a second, three times over.
const kVisitTimeoutMs = 60000;
// The welcome and loading screens before the gameplay scene's top bar: about 320 ticks.
const kGameplayTimeoutMs = 30000;
// How long a click that should open nothing is given to open something, milliseconds.
const kNothingOpensMs = 1500;
// A hidden tab gets no frames; its write to IndexedDB starts at the event and takes a moment.
const kHiddenWriteTimeoutMs = 5000;
// How often a wait looks again, milliseconds.
const kPollMs = 100;
// The design canvas, points, origin bottom-left.
const kDesign = { width: 640, height: 1136 };
// The top bar's leaderboard button (Resources/scenes/ui/GameView.json), and a point of the bar
// beside it that is no button.
const kLeaderboardButton = { x: 334, y: 1074 };
const kBesideTheButtons = { x: 420, y: 1074 };
// The game-over panel's share button (Resources/scenes/ui/Box_GameEnd.json: the panel's
// centre at 320,590 once open, the button 120,-256 from it), and the link it shares (the host
// configuration's "top_url", hosts/desktop/services/host_config.json).
const kShareButton = { x: 440, y: 334 };
const kSharedLink = 'https://example.org/wingbeat/rate';
// Without a tap the bird falls at once: the panel is open about 8 s after the start.
const kGameOverMs = 8000;
// The panel's continue button (Box_GameEnd.json: 320-125, 590-150), the purchase dialog's buy
// button (Buy.json: 320, 600-70) and a point of its title's ribbon beside the words, green
// once the purchase is thanked for.
const kContinueButton = { x: 195, y: 440 };
const kBuyButton = { x: 320, y: 530 };
const kThanksTitle = { x: 150, y: 818 };
// Between the store test's clicks, and how long the game may take to thank, milliseconds.
const kStoreClickMs = 700;
const kStoreAnswerMs = 3000;
// IndexedDB keeps the data folder in the database named after its mount point (IDBFS).
const kStoreDatabase = '/persist';
const kStoreFile = '/persist/wingbeat/settings.db';

// The page's pixel (CSS, from the viewport's top-left) of a design point on the canvas.
async function pagePointOf(page, design) {
  const box = await page.$eval('#canvas', (canvas) => {
    const rect = canvas.getBoundingClientRect();
    return { x: rect.x, y: rect.y, width: rect.width, height: rect.height };
  });
  return {
    x: box.x + (design.x / kDesign.width) * box.width,
    y: box.y + (1 - design.y / kDesign.height) * box.height,
  };
}

// Resolves once `condition()` is true; throws `failure` after `timeoutMs`.
async function waitUntil(condition, timeoutMs, failure) {
  const deadline = Date.now() + timeoutMs;
  while (!(await condition())) {
    if (Date.now() > deadline) throw new Error(failure);
    await new Promise((resolve) => setTimeout(resolve, kPollMs));
  }
}

async function dialogTitle(page) {
  return page.$eval('#host-dialog', (dialog) =>
    dialog.open ? document.getElementById('host-dialog-title').textContent : null);
}

// Clicks the design point until the page's dialog opens (the gameplay scene may still be on
// its way); resolves to the dialog's title.
async function clickUntilADialogOpens(page, design) {
  const deadline = Date.now() + kGameplayTimeoutMs;
  while (Date.now() < deadline) {
    const point = await pagePointOf(page, design);
    await page.mouse.click(point.x, point.y);
    try {
      await page.waitForFunction(() => document.getElementById('host-dialog').open,
        { timeout: 500 });
      return dialogTitle(page);
    } catch {
      // not yet: the top bar is not there
    }
  }
  throw new Error('no dialog opened');
}

// What IndexedDB holds of the settings file: its size in bytes, or -1 when it holds none.
function storedSettingsBytes(page) {
  return page.evaluate((database, file) => new Promise((resolve, reject) => {
    const request = indexedDB.open(database);
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const db = request.result;
      if (!db.objectStoreNames.contains('FILE_DATA')) {
        db.close();
        resolve(-1);
        return;
      }
      const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get(file);
      get.onsuccess = () => {
        db.close();
        resolve(get.result ? get.result.contents.length : -1);
      };
      get.onerror = () => reject(get.error);
    };
  }), kStoreDatabase, kStoreFile);
}

function forgetStoredSettings(page) {
  return page.evaluate((database, file) => new Promise((resolve, reject) => {
    const request = indexedDB.open(database);
    request.onsuccess = () => {
      const db = request.result;
      const transaction = db.transaction('FILE_DATA', 'readwrite');
      transaction.objectStore('FILE_DATA').delete(file);
      transaction.oncomplete = () => {
        db.close();
        resolve();
      };
      transaction.onerror = () => reject(transaction.error);
    };
    request.onerror = () => reject(request.error);
  }), kStoreDatabase, kStoreFile);
}

// Hides the tab as a player does: another tab comes to the front.
async function hideTheTab(session) {
  const other = await session.browser.newPage();
  await other.bringToFront();
}

// The browser's rule for sound, which headless Chromium leaves out: a new audio context is
// suspended, and resume() starts it only inside a tap, click or key press.
function soundWaitsForATap() {
  const Original = window.AudioContext;
  window.AudioContext = class extends Original {
    constructor(...args) {
      super(...args);
      super.suspend();
    }

    resume() {
      return navigator.userActivation.isActive ? super.resume() : Promise.resolve();
    }
  };
  window.webkitAudioContext = window.AudioContext;
}

test('a reload finds the best score and the continues the first visit kept', { timeout: 3 * kVisitTimeoutMs }, async () => {
  const session = await openPage({ query: '?script=first_visit' });
  try {
    const first = await waitForExit(session.page, kVisitTimeoutMs);
    assert.equal(first.exitCode, 0, session.log.join('\n'));
    await session.page.goto(`${session.url}index.html?script=returning_visit`, { waitUntil: 'load' });
    const returning = await waitForExit(session.page, kVisitTimeoutMs);
    // Exit 0: both continues were there, and the third game over offered none.
    assert.equal(returning.exitCode, 0, session.log.join('\n'));
    assert.match(returning.trace, /"host:addScore\(5\)"/);
    assert.doesNotMatch(returning.trace, /"host:addScore\(0\)"/);
    assert.deepEqual(session.errors, []);
  } finally {
    await session.close();
  }
});

test('clicks at an odd window size land on the drawn button', { timeout: 2 * kGameplayTimeoutMs }, async () => {
  const session = await openPage();
  try {
    // Resized after the start, as a player drags a window or turns a phone.
    await session.page.setViewport({ width: 517, height: 731, deviceScaleFactor: 1.75 });
    assert.equal(await clickUntilADialogOpens(session.page, kLeaderboardButton), 'Leaderboard');
    assert.match(await session.page.$eval('#host-dialog-text', (text) => text.textContent),
      /No scores yet/);
    await session.page.click('#host-dialog button.primary');
    const beside = await pagePointOf(session.page, kBesideTheButtons);
    await session.page.mouse.click(beside.x, beside.y);
    await new Promise((resolve) => setTimeout(resolve, kNothingOpensMs));
    assert.equal(await dialogTitle(session.page), null);
    assert.deepEqual(session.errors, []);
  } finally {
    await session.close();
  }
});

test('the first tap starts the sound', { timeout: 2 * kGameplayTimeoutMs }, async () => {
  const session = await openPage();
  try {
    const { page } = session;
    await page.evaluateOnNewDocument(soundWaitsForATap);
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(() => window.Module && Module.SDL2 && Module.SDL2.audioContext &&
      Module.SDL2.audioContext.state === 'suspended', { timeout: kGameplayTimeoutMs });
    // Still suspended after a while without a tap.
    await new Promise((resolve) => setTimeout(resolve, kNothingOpensMs));
    assert.equal(await page.evaluate(() => Module.SDL2.audioContext.state), 'suspended');
    const centre = await pagePointOf(page, { x: kDesign.width / 2, y: kDesign.height / 2 });
    await page.mouse.click(centre.x, centre.y);
    await page.waitForFunction(() => Module.SDL2.audioContext.state === 'running',
      { timeout: 5000 });
    assert.deepEqual(session.errors, []);
  } finally {
    await session.close();
  }
});

test('a hidden tab writes the store to IndexedDB at once', { timeout: 2 * kGameplayTimeoutMs }, async () => {
  const session = await openPage();
  try {
    const { page } = session;
    // The launch's first flush is written through.
    await waitUntil(async () => (await storedSettingsBytes(page)) > 0, kGameplayTimeoutMs,
      'the launch stored no settings');
    // Forget what IndexedDB holds: only the hidden tab's write can bring it back now.
    await forgetStoredSettings(page);
    assert.equal(await storedSettingsBytes(page), -1);
    await hideTheTab(session);
    await waitUntil(async () => (await storedSettingsBytes(page)) > 0, kHiddenWriteTimeoutMs,
      'hiding the tab stored nothing');
    assert.deepEqual(session.errors, []);
  } finally {
    await session.close();
  }
});

test('a second tab is told the store is in use and starts no game until the first closes', { timeout: 2 * kGameplayTimeoutMs }, async () => {
  const session = await openPage();
  try {
    const second = await session.browser.newPage();
    await second.goto(`${session.url}index.html`, { waitUntil: 'load' });
    await second.waitForFunction(() => !document.getElementById('notice').hidden, { timeout: 5000 });
    assert.equal(await second.$eval('#notice-title', (title) => title.textContent),
      'Wingbeat is open in another tab');
    // No game: its script was never loaded, so it cannot read or write the store.
    assert.equal(await second.evaluate(() => typeof window.Module), 'undefined');
    await session.page.close();
    await second.waitForFunction(() => window.Module && document.getElementById('notice').hidden,
      { timeout: kGameplayTimeoutMs });
    assert.deepEqual(session.errors, []);
  } finally {
    await session.close();
  }
});

test('the share button copies the link, which opens in a new tab', { timeout: 3 * kGameplayTimeoutMs }, async () => {
  const session = await openPage();
  try {
    const { page, browser, url } = session;
    await browser.defaultBrowserContext().overridePermissions(url,
      ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
    await new Promise((resolve) => setTimeout(resolve, kGameOverMs));
    // Chromium on Linux has no share sheet: the link is copied.
    assert.equal(await clickUntilADialogOpens(page, kShareButton), 'Link copied');
    assert.equal(await page.$eval('#host-dialog-text', (text) => text.textContent), kSharedLink);
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), kSharedLink);
    const opened = browser.waitForTarget((target) => target.url() === kSharedLink,
      { timeout: 5000 });
    await page.click('#host-dialog button[value="open"]');
    await opened;
    assert.deepEqual(session.errors, []);
  } finally {
    await session.close();
  }
});

test('a browser without WebAssembly or IndexedDB is told what is missing', { timeout: kGameplayTimeoutMs }, async () => {
  const cases = [
    { remove: 'WebAssembly', says: /runs on WebAssembly/ },
    { remove: 'indexedDB', says: /IndexedDB/ },
  ];
  const session = await openPage();
  try {
    for (const { remove, says } of cases) {
      const page = await session.browser.newPage();
      await page.evaluateOnNewDocument((name) => {
        delete window[name];
      }, remove);
      await page.goto(`${session.url}index.html`, { waitUntil: 'load' });
      await page.waitForFunction(() => !document.getElementById('notice').hidden, { timeout: 5000 });
      assert.equal(await page.$eval('#notice-title', (title) => title.textContent),
        'This browser cannot run Wingbeat', remove);
      assert.match(await page.$eval('#notice-text', (text) => text.textContent), says);
      assert.equal(await page.evaluate(() => typeof window.Module), 'undefined', remove);
      await page.close();
    }
  } finally {
    await session.close();
  }
});

test('the sandbox store is the page\'s dialog, and what it sells reaches the game', { timeout: 4 * kGameplayTimeoutMs }, async () => {
  const session = await openPage({ viewport: { width: kDesign.width, height: kDesign.height } });
  try {
    const { page } = session;
    await new Promise((resolve) => setTimeout(resolve, kGameOverMs));
    // Spend the three continues, then ask for more and buy: the two points are the panel's
    // continue button (which becomes "get more" at none) and the purchase dialog's buy button;
    // while the bird flies either is a flap.
    const deadline = Date.now() + 3 * kGameplayTimeoutMs;
    let turn = 0;
    while (!(await dialogTitle(page))) {
      if (Date.now() > deadline) throw new Error('the store dialog never opened');
      const point = await pagePointOf(page, turn++ % 2 ? kBuyButton : kContinueButton);
      await page.mouse.click(point.x, point.y);
      await new Promise((resolve) => setTimeout(resolve, kStoreClickMs));
    }
    assert.equal(await dialogTitle(page), 'Wingbeat store');
    assert.match(await page.$eval('#host-dialog-text', (text) => text.textContent),
      /^Buy 3 more plays\? Free in the sandbox: nothing is charged\.$/);
    await page.click('#host-dialog button.primary');
    // The game's dialog thanks the player: its green title where the orange offer's was.
    await waitUntil(async () => {
      const [red, green, blue] = await page.$eval('#canvas', (canvas, x, y) =>
        Array.from(canvas.getContext('2d').getImageData(x, y, 1, 1).data), kThanksTitle.x,
        kDesign.height - kThanksTitle.y);
      return green > red + 40 && green > blue + 40;
    }, kStoreAnswerMs, 'the game did not thank for the purchase');
    assert.deepEqual(session.errors, []);
  } finally {
    await session.close();
  }
});

test('after the first visit the game starts with no server', { timeout: 2 * kGameplayTimeoutMs }, async () => {
  const server = await startServer();
  const session = await openUrl(`${server.url}index.html`);
  try {
    const { page } = session;
    // The offline copy is complete once its service worker is active (it installs with every
    // file of the build).
    await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
    server.stop();
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(() => window.Module && Module.calledRun &&
      document.getElementById('loading').hidden, { timeout: kGameplayTimeoutMs });
    assert.deepEqual(session.errors, []);
  } finally {
    server.stop();
    await session.close();
  }
});
