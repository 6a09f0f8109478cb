// The page's figures, measured side by side in one run (docs/web.md, "Figures"):
//   download       wingbeat.wasm + .data + .js, raw and gzip -9 (what a server that compresses
//                  sends), and the page's own files
//   first picture  navigation start to the game's first frame on the canvas (the first
//                  putImageData of SDL's software window), a cold browser each time, from the
//                  loopback server; and the same with the offline copy (the second visit)
//   frame          each main-loop step of the documented flow (?script=flow) at 640x1136 and a
//                  pixel ratio of 1, timed from emscripten's preMainLoop to postMainLoop: one
//                  tick and its drawing, the software path; the median and the 90th percentile
//   native frame   bench_render's OffscreenFrame/1 (the same build's typical frame drawn
//                  natively by the scene graph), run just before
//   flow           the flow's 2012 ticks: ticks per second of wall time in the page (the
//                  browser gives 60 frames a second), and what the steps' busy time would allow
//
//   (cd tests/web && npm ci) && node bench/web/page_bench.mjs [--native BUILD] [--runs N]
// BUILD is a native build folder with bench_render (default build/release); the page is
// build/web (WINGBEAT_WEB_PAGE_DIR moves it). WINGBEAT_BENCH_STEPS=FILE keeps every step's
// milliseconds, one a line, in FILE.
import { execFileSync } from 'node:child_process';
import { readFileSync, statSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';
import { pageDir, startBrowser, startServer } from '../../tests/web/launcher.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const option = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at >= 0 ? process.argv[at + 1] : fallback;
};
const nativeBuild = path.resolve(root, option('--native', 'build/release'));
const runs = Number(option('--runs', '5'));

const kGameFiles = ['wingbeat.wasm', 'wingbeat.data', 'wingbeat.js'];
const kPageFiles = ['index.html', 'page.css', 'page.js', 'page_dialog.js', 'page_services.js',
  'single_tab.js', 'service_worker.js', 'manifest.webmanifest'];
const kViewport = { width: 640, height: 1136, deviceScaleFactor: 1 };
// The flow's ticks (docs/screenshots/flow/flow.input) and how long they may take, ms.
const kFlowTicks = 2012;
const kFlowTimeoutMs = 120000;
const kFirstPictureTimeoutMs = 30000;
// One frame of a 60 Hz display, ms.
const kFrameIntervalMs = 1000 / 60;

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const percentile = (values, fraction) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(fraction * sorted.length))];
};
const mb = (bytes) => (bytes / 1e6).toFixed(2);

function downloadSizes() {
  const rows = kGameFiles.map((file) => {
    const bytes = readFileSync(path.join(pageDir, file));
    return { file, raw: bytes.length, gzip: gzipSync(bytes, { level: 9 }).length };
  });
  const page = kPageFiles.reduce((sum, file) => sum + statSync(path.join(pageDir, file)).size, 0);
  return { rows, page };
}

// Records when the page first draws into the canvas, and the main loop's steps.
function instrument() {
  window.__bench = { firstPictureMs: null, steps: [] };
  const original = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    if (window.__bench.firstPictureMs === null && this.canvas.id === 'canvas') {
      window.__bench.firstPictureMs = performance.now();
    }
    return original.apply(this, args);
  };
  let stepStart = 0;
  window.Module = {
    preMainLoop: () => {
      stepStart = performance.now();
    },
    postMainLoop: () => {
      window.__bench.steps.push(performance.now() - stepStart);
    },
  };
}

// Milliseconds from navigation to the first picture; `keepOffline` waits until the service
// worker holds the build before the tab closes.
async function firstPicture(url, browser, keepOffline) {
  const page = await browser.newPage();
  await page.setViewport(kViewport);
  await page.evaluateOnNewDocument(instrument);
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => window.__bench.firstPictureMs !== null,
    { timeout: kFirstPictureTimeoutMs, polling: 'raf' });
  const ms = await page.evaluate(() => window.__bench.firstPictureMs);
  if (keepOffline) await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
  await page.close();
  return ms;
}

async function firstPictures(server) {
  const cold = [];
  const offline = [];
  for (let run = 0; run < runs; ++run) {
    const session = await startBrowser();
    try {
      cold.push(await firstPicture(`${server.url}index.html`, session.browser, true));
      offline.push(await firstPicture(`${server.url}index.html`, session.browser, false));
    } finally {
      await session.close();
    }
  }
  return { cold, offline };
}

async function flowFrames(server) {
  const session = await startBrowser();
  try {
    const page = await session.browser.newPage();
    await page.setViewport(kViewport);
    await page.evaluateOnNewDocument(instrument);
    await page.goto(`${server.url}index.html?script=flow`, { waitUntil: 'load' });
    const started = Date.now();
    await page.waitForFunction(() => window.Module.wingbeatHost && Module.wingbeatHost.result,
      { timeout: kFlowTimeoutMs, polling: 250 });
    const wallSec = (Date.now() - started) / 1000;
    const { steps, result } = await page.evaluate(() => ({
      steps: window.__bench.steps,
      result: Module.wingbeatHost.result,
    }));
    return { steps, wallSec, result };
  } finally {
    await session.close();
  }
}

function nativeFrame() {
  const bench = path.join(nativeBuild, 'bench/render/bench_render');
  const out = execFileSync(bench, ['--benchmark_filter=OffscreenFrame/1$',
    '--benchmark_repetitions=5', '--benchmark_report_aggregates_only=true',
    '--benchmark_format=json'], { cwd: path.join(nativeBuild, 'bench/render'), encoding: 'utf8' });
  const medianRow = JSON.parse(out).benchmarks.find((row) => row.aggregate_name === 'median');
  return medianRow.graph_ms;
}

const sizes = downloadSizes();
const native = nativeFrame();
const server = await startServer();
try {
  const pictures = await firstPictures(server);
  const flow = await flowFrames(server);
  const busyMs = flow.steps.reduce((sum, ms) => sum + ms, 0);

  console.log('download (build/web)           raw MB   gzip -9 MB');
  for (const row of sizes.rows) {
    console.log(`  ${row.file.padEnd(28)} ${mb(row.raw).padStart(6)}   ${mb(row.gzip).padStart(6)}`);
  }
  const raw = sizes.rows.reduce((sum, row) => sum + row.raw, 0);
  const gzip = sizes.rows.reduce((sum, row) => sum + row.gzip, 0);
  console.log(`  ${'wasm + data + js'.padEnd(28)} ${mb(raw).padStart(6)}   ${mb(gzip).padStart(6)}`);
  console.log(`  ${'the page\'s own files'.padEnd(28)} ${mb(sizes.page).padStart(6)}`);
  console.log(`first picture after navigation, ms (median of ${runs}): cold ` +
    `${median(pictures.cold).toFixed(0)} [${pictures.cold.map((ms) => ms.toFixed(0)).join(' ')}], ` +
    `offline copy ${median(pictures.offline).toFixed(0)} ` +
    `[${pictures.offline.map((ms) => ms.toFixed(0)).join(' ')}]`);
  const missed = flow.steps.filter((ms) => ms > kFrameIntervalMs).length;
  console.log(`frame in the page, ms: median ${median(flow.steps).toFixed(2)}, ` +
    `mean ${(busyMs / flow.steps.length).toFixed(2)}, 90th percentile ` +
    `${percentile(flow.steps, 0.9).toFixed(2)}, 99th ${percentile(flow.steps, 0.99).toFixed(2)}; ` +
    `${missed} of ${flow.steps.length} steps longer than a 60 Hz frame`);
  if (process.env.WINGBEAT_BENCH_STEPS) {
    writeFileSync(process.env.WINGBEAT_BENCH_STEPS, flow.steps.map((ms) => ms.toFixed(3)).join('\n'));
  }
  console.log(`native frame (bench_render OffscreenFrame/1, median of 5), ms: ${native.toFixed(2)}`);
  console.log(`flow in the page: ${kFlowTicks} ticks in ${flow.wallSec.toFixed(1)} s = ` +
    `${(kFlowTicks / flow.wallSec).toFixed(1)} ticks/s of wall time; busy ${(busyMs / 1000).toFixed(2)} s = ` +
    `${(kFlowTicks / (busyMs / 1000)).toFixed(0)} ticks/s of the steps' time; trace hash ` +
    `${flow.result.traceHash}, exit ${flow.result.exitCode}`);
} finally {
  server.stop();
}
