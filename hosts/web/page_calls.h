// What the page's host asks of the JavaScript around it: page_calls.js, a library linked into
// wingbeat.js. docs/web.md ("Page contract") lists what the page itself provides.
#pragma once

extern "C" {
// Writes the page's file system copy of the data folder through to IndexedDB, then calls
// `done` (may be null).
void wingbeat_js_persist(void (*done)());
// The run ended with this exit code (ExitCode): host.js tells the page.
void wingbeat_js_report_exit(int code);
// Calls wingbeat_page_hide() when the page is left or frozen (its pagehide event) and when the
// tab is hidden (visibilitychange).
void wingbeat_js_watch_page_hide();
}
