// The page's host calls into JavaScript (page_calls.h). Linked with --js-library.
mergeInto(LibraryManager.library, {
  // One write to IndexedDB at a time: a flush during one is written by the next, which starts
  // when it ends; the call-backs of every flush it covers then run.
  $wingbeatPersist: { running: false, waiting: [] },
  wingbeat_js_persist__deps: ['$FS', '$wingbeatPersist'],
  wingbeat_js_persist: function (done) {
    var state = wingbeatPersist;
    state.waiting.push(done);
    if (state.running) return;
    function writeWaiting() {
      var calls = state.waiting;
      state.waiting = [];
      state.running = true;
      FS.syncfs(false, function (error) {
        state.running = false;
        if (error) err('wingbeat: the settings could not be written to IndexedDB: ' + error);
        calls.forEach(function (call) { if (call) {{{ makeDynCall('v', 'call') }}}(); });
        if (state.waiting.length) writeWaiting();
      });
    }
    writeWaiting();
  },
  wingbeat_js_report_exit: function (code) {
    Module.wingbeatHost.exited(code);
  },
  // The tab hidden (visibilitychange) as well as left: SDL 2.26's own visibility handler does
  // not deliver a hidden tab as its window-hidden event here (seen in Chromium), so the page
  // tells the host itself; a second call in the background does nothing more than write.
  wingbeat_js_watch_page_hide: function () {
    window.addEventListener('pagehide', function () { Module['_wingbeat_page_hide'](); });
    document.addEventListener('visibilitychange', function () {
      if (document.hidden) Module['_wingbeat_page_hide']();
    });
  },
});
