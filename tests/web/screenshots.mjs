// Takes the page's screenshots in docs/screenshots/web (not a test: run it by hand after a
// build, and look at them):
//   phone.png          a phone held upright (390x844 points at 3x, touch), the gameplay scene
//   phone-store.png    the same phone with the sandbox store's dialog open
//   desktop.png        a desktop browser window (1280x800), the gameplay scene letterboxed
//   desktop-second-tab.png  a second tab of the same browser, told the store is in use
//
//   (cd tests/web && npm ci) && node tests/web/screenshots.mjs
import { mkdir } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { openPage } from './launcher.mjs';

const out = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../docs/screenshots/web');
const kPhone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const kDesktop = { width: 1280, height: 800, deviceScaleFactor: 1 };
// The gameplay scene's top bar is there about 320 ticks after the start; a little more.
const kGameplayMs = 7000;
const kSettleMs = 500;

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function shoot(viewport, name, extra) {
  const session = await openPage({ viewport });
  try {
    await pause(kGameplayMs);
    await session.page.screenshot({ path: path.join(out, `${name}.png`) });
    if (extra) await extra(session);
    if (session.errors.length) throw new Error(session.errors.join('\n'));
  } finally {
    await session.close();
  }
}

await mkdir(out, { recursive: true });
await shoot(kPhone, 'phone', async ({ page }) => {
  await page.evaluate(() => {
    wingbeatPage.offerProduct(3, 'Free in the sandbox');
  });
  await pause(kSettleMs);
  await page.screenshot({ path: path.join(out, 'phone-store.png') });
});
await shoot(kDesktop, 'desktop', async ({ browser, url }) => {
  const second = await browser.newPage();
  await second.setViewport(kDesktop);
  await second.goto(`${url}index.html`, { waitUntil: 'load' });
  await pause(kSettleMs);
  await second.screenshot({ path: path.join(out, 'desktop-second-tab.png') });
});
console.log(`screenshots in ${out}`);
