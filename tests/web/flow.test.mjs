// The documented flow script played through the page gives the pinned trace hash, the same
// as headless, in a window and in the JVM, with no uncaught error over the whole flow.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { test } from 'node:test';
import { openPage, waitForExit } from './launcher.mjs';

const pinnedHash = (await readFile(new URL('../../docs/screenshots/flow/flow.trace-hash', import.meta.url), 'utf8')).trim();
// The flow's 2012 ticks in real time take 34 s; a slow machine gets three times that.
const kFlowTimeoutMs = 120000;

test('the flow script played in the page gives the pinned trace hash', { timeout: kFlowTimeoutMs + 30000 }, async () => {
  const session = await openPage({ query: '?script=flow' });
  try {
    const result = await waitForExit(session.page, kFlowTimeoutMs);
    assert.equal(result.exitCode, 0, session.log.join('\n'));
    assert.equal(result.traceHash, pinnedHash);
    assert.deepEqual(session.errors, []);
  } finally {
    await session.close();
  }
});
