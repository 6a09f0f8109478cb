// The page tests' shared launcher: the built page (build/web) on a static server at a free
// loopback port, and the system's Chromium, headless, on a fresh profile, driven by
// puppeteer-core. Every uncaught error and console error of the page is kept in `errors`.
//
//   const session = await openPage({ query: '?script=flow', viewport: { width: 360, height: 640 } });
//   ... session.page ...
//   await session.close();
import { spawn } from 'node:child_process';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const pageDir = process.env.WINGBEAT_WEB_PAGE_DIR || path.join(root, 'build/web');
const chromium = process.env.WINGBEAT_CHROMIUM || '/usr/bin/chromium';
// How long the server and the browser get to start, milliseconds.
const kStartTimeoutMs = 30000;

// Starts scripts/web/serve.py on a free port; resolves to { url, stop() }.
export function startServer(folder = pageDir) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', [path.join(root, 'scripts/web/serve.py'), folder, '--port', '0'],
      { stdio: ['ignore', 'pipe', 'inherit'] });
    const timer = setTimeout(() => { server.kill(); reject(new Error('the page server did not start')); },
      kStartTimeoutMs);
    let seen = '';
    server.stdout.on('data', (chunk) => {
      seen += chunk;
      const match = /serving (http:\/\/127\.0\.0\.1:\d+\/)/.exec(seen);
      if (match) {
        clearTimeout(timer);
        resolve({ url: match[1], stop: () => server.kill() });
      }
    });
    server.on('exit', (code) => { clearTimeout(timer); reject(new Error(`the page server exited (${code})`)); });
  });
}

// Starts headless Chromium on a profile of its own; resolves to { browser, close() }.
export async function startBrowser() {
  const profile = await mkdtemp(path.join(tmpdir(), 'wingbeat-chromium-'));
  // Sound waits for a tap, as in the browser a player has (headless lets it start at once).
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--autoplay-policy=user-gesture-required',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profile}`];
  // Chromium refuses to start its sandbox as root.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: chromium, headless: true, args, timeout: kStartTimeoutMs,
    userDataDir: profile,
  });
  return {
    browser,
    close: async () => {
      await browser.close();
      await rm(profile, { recursive: true, force: true });
    },
  };
}

// `url` in a new tab of a new browser; every uncaught error and console error of the page is
// kept in `errors`, every console line in `log`, every URL the page asked for in `requests`.
export async function openUrl(url, { viewport = { width: 360, height: 640 } } = {}) {
  const browser = await startBrowser();
  const page = await browser.browser.newPage();
  const errors = [];
  const log = [];
  const requests = [];
  page.on('pageerror', (error) => errors.push(`uncaught: ${error.stack || error}`));
  page.on('console', (message) => {
    log.push(message.text());
    if (message.type() === 'error') errors.push(`console: ${message.text()}`);
  });
  page.on('request', (request) => requests.push(request.url()));
  await page.setViewport(viewport);
  await page.goto(url, { waitUntil: 'load' });
  return { page, errors, log, requests, browser: browser.browser, close: browser.close };
}

// The built page at `query` on a server of its own, in a new browser.
export async function openPage({ query = '', viewport } = {}) {
  const server = await startServer();
  const session = await openUrl(server.url + 'index.html' + query, { viewport });
  return {
    ...session, url: server.url,
    close: async () => {
      await session.close();
      server.stop();
    },
  };
}

// Resolves to the run's { exitCode, traceHash } once it ended (host.js), or throws after
// `timeoutMs`.
export async function waitForExit(page, timeoutMs) {
  await page.waitForFunction(() => window.Module && Module.wingbeatHost && Module.wingbeatHost.result,
    { timeout: timeoutMs, polling: 250 });
  return page.evaluate(() => Module.wingbeatHost.result);
}
