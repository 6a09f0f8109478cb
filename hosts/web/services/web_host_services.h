// The browser host's answers to the game's host calls are the desktop host's services (the
// local leaderboard in the data folder, the host clock, the share data, the device id, ads
// logged and never shown), with the page doing what a desktop does with programs and message
// boxes:
//
//   "requestUrl"          the game's share link goes to the page's shareLink (share sheet, or
//                         copied), after the same check of the link as on the desktop
//   "showLeaderboard",    the page's dialog
//   "showTipDialog"
//   "createProductOrder"  the page's store dialog offers the one store product
//                         (engine/host/store_product.h); the answer is reported like a
//                         desktop order. Without page.offerProduct (a scripted run) the
//                         store keeps its own answer.
//   "isZH"                the browser's language
//
// No program is ever started.
#pragma once

#include "hosts/desktop/services/desktop_host_services.h"
#include "hosts/web/services/page_services.h"

namespace wingbeat {

// Points the desktop services' player-facing hooks at `page`; the rest of `host` (the data
// folder, the purchase receiver, the clock) stays as the session set it.
void answerHostCallsInThePage(DesktopHostOptions& host, PageServices page);

}  // namespace wingbeat
