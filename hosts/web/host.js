// The page's host before the game starts (linked ahead of wingbeat.js with --pre-js).
//
// It reads the page's address, mounts the settings folder's IndexedDB copy and loads it before
// main() runs, and reports how a run ended. Page parameters:
//   ?server=http://HOST:PORT  the game server; without it no request leaves the page
//   ?script=flow              plays the documented flow script (the headless runner's input,
//                             its clock and tick count) on a fresh data folder in memory, and
//                             reports the trace's FNV-1a 64 hash when it ends
// Module.arguments from the page come first; these are added after them.
(function () {
  'use strict';
  var params = new URLSearchParams(location.search);
  var args = (Module['arguments'] || []).slice();
  var scripts = {
    flow: ['--input', '/scripts/flow.input', '--ticks', '2012', '--clock', '1700000000'],
  };
  var scriptName = params.get('script');
  var tracePath = '/run/trace.jsonl';
  if (scriptName !== null) {
    if (!scripts.hasOwnProperty(scriptName)) throw new Error('wingbeat: no script "' + scriptName + '"');
    args = args.concat(scripts[scriptName], ['--trace', tracePath, '--data-dir', '/run/data']);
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
    // {exitCode, traceHash} once the run ended (traceHash for a scripted run only).
    result: null,
    exited: function (code) {
      var result = { exitCode: code, traceHash: null };
      if (scriptName !== null && FS.analyzePath(tracePath).exists)
        result.traceHash = fnv1a64Hex(FS.readFile(tracePath));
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
