// The page's host before the game starts (linked ahead of wingbeat.js with --pre-js).
//
// It reads the page's address, mounts the settings folder's IndexedDB copy and loads it before
// main() runs, and reports how a run ended. Page parameters:
//   ?server=http://HOST:PORT  the game server; without it no request leaves the page
//   ?script=flow              plays the documented flow script (the headless runner's input,
//                             its clock and tick count) on a fresh data folder in memory, and
//                             reports the trace's FNV-1a 64 hash when it ends
//   ?script=first_visit, ?script=returning_visit
//                             the reload test's two visits (tests/web/scripts): the same, but
//                             on the page's own data folder in IndexedDB, so the second finds
//                             what the first stored
// Module.arguments from the page come first; these are added after them.
(function () {
  'use strict';
  var params = new URLSearchParams(location.search);
  var args = (Module['arguments'] || []).slice();
  // Each script's options, and whether it plays on the page's stored progress.
  var scripts = {
    flow: { args: ['--input', '/scripts/flow.input', '--ticks', '2012', '--clock', '1700000000'] },
    first_visit: { keepsProgress: true,
      args: ['--input', '/scripts/first_visit.input', '--ticks', '900', '--clock', '1700000000'] },
    // 100 s later: no continue has come back yet (one an hour).
    returning_visit: { keepsProgress: true,
      args: ['--input', '/scripts/returning_visit.input', '--ticks', '700', '--clock', '1700000100'] },
  };
  var scriptName = params.get('script');
  var tracePath = '/run/trace.jsonl';
  if (scriptName !== null) {
    if (!scripts.hasOwnProperty(scriptName)) throw new Error('wingbeat: no script "' + scriptName + '"');
    var script = scripts[scriptName];
    args = args.concat(script.args, ['--trace', tracePath]);
    if (!script.keepsProgress) args = args.concat(['--data-dir', '/run/data']);
  }
  var server = params.get('server');
  if (server) args = args.concat(['--server', server]);
  Module['arguments'] = args;

  // FNV-1a, 64 bits, as 16 lower-case hex digits: the flow tests' trace hash. (BigInt()
  // rather than literals, which emscripten's JS optimiser cannot read.)
  function fnv1a64Hex(bytes) {
    var prime = BigInt('0x100000001b3');
    var mask = BigInt('0xffffffffffffffff');
    var hash = BigInt('0xcbf29ce484222325');
    for (var i = 0; i < bytes.length; ++i) {
      hash ^= BigInt(bytes[i]);
      hash = (hash * prime) & mask;
    }
    return hash.toString(16).padStart(16, '0');
  }

  Module.wingbeatHost = {
    script: scriptName,
    // {exitCode, traceHash, trace} once the run ended (the trace, its text, and its hash for a
    // scripted run only).
    result: null,
    exited: function (code) {
      var result = { exitCode: code, traceHash: null, trace: null };
      if (scriptName !== null && FS.analyzePath(tracePath).exists) {
        var trace = FS.readFile(tracePath);
        result.traceHash = fnv1a64Hex(trace);
        result.trace = UTF8ArrayToString(trace, 0);
      }
      Module.wingbeatHost.result = result;
      out('wingbeat: exit ' + code + (result.traceHash ? ', trace hash ' + result.traceHash : ''));
      window.dispatchEvent(new CustomEvent('wingbeat-exit', { detail: result }));
    },
  };

  var preRun = Module['preRun'] || [];
  if (typeof preRun === 'function') preRun = [preRun];
  preRun.push(function () {
    FS.mkdir('/run');
    FS.mkdir('/persist');
    FS.mount(IDBFS, {}, '/persist');
    addRunDependency('wingbeat-settings');
    FS.syncfs(true, function (error) {
      if (error) err('wingbeat: the settings could not be read from IndexedDB: ' + error);
      removeRunDependency('wingbeat-settings');
    });
  });
  Module['preRun'] = preRun;
})();
