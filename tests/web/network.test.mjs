// The page's network is the desktop's: no request leaves it unless a server is named with
// ?server=, and then the game's requests reach that server through the browser's fetch (the
// reference server answering the CORS preflight), with no error in the console.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { openPage, openUrl, startServer } from './launcher.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const gameServer = process.env.WINGBEAT_SERVER || path.join(root, 'build/dev/server/wingbeat-server');
// The launch asks the server for its time at once; a slow machine gets this long.
const kRequestTimeoutMs = 20000;
// How long a page without a server is watched for requests, milliseconds.
const kQuietWatchMs = 4000;

// Starts the reference server on a free port for pages of `origin`; resolves to
// { url, lines, stop() } once it listens, `lines` growing with its request log.
function startGameServer(origin) {
  return new Promise((resolve, reject) => {
    const server = spawn(gameServer, ['--port', '0', '--allow-origin', origin],
      { stdio: ['ignore', 'pipe', 'inherit'] });
    const lines = [];
    let pending = '';
    let listening = false;
    server.stdout.on('data', (chunk) => {
      pending += chunk;
      const parts = pending.split('\n');
      pending = parts.pop();
      for (const line of parts) {
        lines.push(line);
        const match = /listening on (http:\/\/\S+)/.exec(line);
        if (match && !listening) {
          listening = true;
          resolve({ url: match[1], lines, stop: () => server.kill('SIGTERM') });
        }
      }
    });
    server.on('exit', (code) => { if (!listening) reject(new Error(`wingbeat-server exited (${code})`)); });
  });
}

test('without ?server no request leaves the page', async () => {
  const session = await openPage();
  try {
    await new Promise((resolve) => setTimeout(resolve, kQuietWatchMs));
    const elsewhere = session.requests.filter((url) => !url.startsWith(session.url) && !url.startsWith('data:'));
    assert.deepEqual(elsewhere, []);
    assert.deepEqual(session.errors, []);
  } finally {
    await session.close();
  }
});

test('with ?server the game\'s requests reach that server through the browser', {
  skip: existsSync(gameServer) ? false : `no ${gameServer} (build the dev preset)`,
}, async () => {
  const files = await startServer();
  const origin = files.url.replace(/\/$/, '');
  const server = await startGameServer(origin);
  const session = await openUrl(`${files.url}index.html?server=${encodeURIComponent(server.url)}`);
  try {
    const answered = () => server.lines.some((line) => / GET \S+ -> 200 /.test(line));
    const deadline = Date.now() + kRequestTimeoutMs;
    while (!answered() && Date.now() < deadline) await new Promise((resolve) => setTimeout(resolve, 100));
    assert.ok(answered(), `no request answered:\n${server.lines.join('\n')}`);
    assert.ok(session.requests.some((url) => url.startsWith(server.url)));
    assert.deepEqual(session.errors, []);
  } finally {
    await session.close();
    server.stop();
    files.stop();
  }
});
