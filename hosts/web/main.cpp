// wingbeat on a web page: the window host's run (hosts/desktop/window_host.h) on the page's
// canvas, one step per animation frame of the browser's (emscripten_set_main_loop), so nothing
// blocks and the page needs no ASYNCIFY. The options are the desktop's, from Module.arguments
// (host.js builds them from the page's address); the defaults are the page's content and its
// IndexedDB folder. What only a page has is here: the tab's visibility and pagehide reach the
// window's event translation as soon as they happen (no animation frame comes while the tab is
// hidden), and every settings flush is written through to IndexedDB before the next frame.
#include <SDL.h>
#include <emscripten.h>

#include <cstdio>

#include "engine/settings/settings_store.h"
#include "hosts/desktop/content_location.h"
#include "hosts/desktop/host_log.h"
#include "hosts/desktop/host_options.h"
#include "hosts/desktop/window_events.h"
#include "hosts/desktop/window_host.h"
#include "hosts/web/page_calls.h"
#include "hosts/web/services/page_services.h"
#include "hosts/web/services/web_host_services.h"

namespace {

// Where host.js puts the packaged content (the page's .data file) and mounts IndexedDB.
constexpr const char* kPageContent = "/content";
constexpr const char* kPageDataDir = "/persist/wingbeat";
constexpr const char* kContentMarker = "spriteBuilder/Welcome.ccbi";

struct Page {
    wingbeat::HostOptions options;
    wingbeat::WindowRun* run = nullptr;  // never destroyed: the page ends with its tab
    bool stepping = false;
    bool flushedInStep = false;
};

Page& page() {
    static Page* shared = new Page;
    return *shared;
}

// Pauses the frames until IndexedDB holds the files, so that what a flush saved (a purchase,
// a continue, a best score) is stored before the next frame is drawn.
void persistNow() {
    emscripten_pause_main_loop();
    wingbeat_js_persist(+[] { emscripten_resume_main_loop(); });
}

void afterFlush() {
    if (page().stepping)
        page().flushedInStep = true;
    else
        persistNow();
}

void frame() {
    Page& p = page();
    p.stepping = true;
    const bool goesOn = p.run->step().has_value();
    p.stepping = false;
    if (!goesOn) {
        emscripten_cancel_main_loop();
        p.stepping = true;  // the final flush is written through below, once
        const int code = p.run->finish();
        p.stepping = false;
        wingbeat_js_persist(nullptr);
        wingbeat_js_report_exit(code);
        return;
    }
    if (p.flushedInStep) {
        p.flushedInStep = false;
        persistNow();
    }
}

// A hidden tab gets no more frames: its window event goes through the translation at once
// (and leaves the queue), so the game goes to the background and flushes now.
// It is also written through to IndexedDB whether or not the flush had anything new: a tab
// that is hidden may be ended without another word.
int handleAtOnce(void*, SDL_Event* event) {
    if (event->type != SDL_WINDOWEVENT || event->window.event != SDL_WINDOWEVENT_HIDDEN ||
        !page().run)
        return 1;
    page().run->events().handle(*event);
    wingbeat_js_persist(nullptr);
    return 0;
}

// The page answers the host calls a person sees (web_host_services.h). A scripted run keeps
// the store's own yes and opens no link, as every scripted run.
void adaptHostServicesToThePage(wingbeat::DesktopHostOptions& host) {
    const bool scripted = wingbeat::isScriptedWindowRun(page().options);
    wingbeat::PageServices services = wingbeat::browserPageServices();
    if (scripted)
        services.offerProduct = nullptr;
    wingbeat::answerHostCallsInThePage(host, std::move(services));
    if (scripted)
        host.opensLinks = false;
}

}  // namespace

// The page is being left (or frozen): the same as a hidden tab. Called by host.js.
extern "C" EMSCRIPTEN_KEEPALIVE void wingbeat_page_hide() {
    SDL_Event hidden{};
    hidden.type = SDL_WINDOWEVENT;
    hidden.window.event = SDL_WINDOWEVENT_HIDDEN;
    handleAtOnce(nullptr, &hidden);
}

int main(int argc, char** argv) {
    const wingbeat::ParsedOptions parsed = wingbeat::parseHostOptions(argc, argv, kPageContent);
    if (!parsed.options) {
        std::fprintf(stderr, "wingbeat: %s\n", parsed.error.c_str());
        wingbeat_js_report_exit(wingbeat::kExitBadInput);
        return wingbeat::kExitBadInput;
    }
    Page& p = page();
    p.options = *parsed.options;
    if (p.options.dataDir.empty())
        p.options.dataDir = kPageDataDir;
    if (!wingbeat::holdsContent(p.options.resourceRoot, kContentMarker)) {
        std::fprintf(stderr, "wingbeat: %s holds no packaged content\n",
                     p.options.resourceRoot.c_str());
        wingbeat_js_report_exit(wingbeat::kExitBadInput);
        return wingbeat::kExitBadInput;
    }
    wingbeat::startHostLog(p.options);
    stage::SettingsStore::shared().setFlushListener(afterFlush);
    p.run = new wingbeat::WindowRun(p.options, adaptHostServicesToThePage);
    if (const int code = p.run->start(); code != wingbeat::kExitOk) {
        wingbeat_js_report_exit(code);
        return code;
    }
    SDL_SetEventFilter(handleAtOnce, nullptr);
    wingbeat_js_watch_page_hide();
    // 0: the browser's own frame rate; the run keeps its 60 ticks a second whatever that is.
    emscripten_set_main_loop(frame, 0, false);
    return wingbeat::kExitOk;
}
