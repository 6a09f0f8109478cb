// The purchase channel: the one way a store's answer reaches the game, in every host (the
// desktop window and headless runner, the Java host, the browser page).
//
//   at launch, main thread      the game    setPurchaseHandler(handler)
//   when the store answers      the host    deliverPurchase(result)
//                                           deliverPurchase(readPurchaseResult(text)), when the
//                                           store speaks text (Java's callBuyItemRet, a script)
//   the next tick, main thread  the engine  handler(result), a task of runOnMainThread
//
// Threads:
//   deliverPurchase, readPurchaseResult  any thread: a store's own thread, a JNI thread, or the
//                                        main thread itself (a store that answers at once, a
//                                        browser whose store runs on the main loop). A result
//                                        waits for the next tick's main-thread tasks wherever
//                                        it came from, so it is always taken at the same point
//                                        of a tick.
//   setPurchaseHandler                   main thread only.
//   the handler                          called on the main thread only, once per result, in
//                                        the order one thread delivered them; it may change
//                                        nodes and settings.
// The channel keeps no state that two threads share: the result travels inside the task, and
// the handler is set and read on the main thread. A result that finds no handler when its task
// runs is dropped with one log line.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

namespace stage {

// What the store answered.
struct PurchaseResult {
    // Plays bought, 0 or more (0: the player said no). None: the answer said nothing usable; it
    // still ends the order, and buys and shows nothing.
    std::optional<int> plays;
};

// Reads a store's answer in the text form hosts speak, the JSON object {"itemCount": N}, where
// N is a whole number from 0 to 2^31 - 1 (other members are ignored). Anything else (no JSON,
// not an object, no "itemCount", a negative count, one that is not a 32-bit integer) reads as
// no plays, with one debug line saying why. Nesting of any depth is read without recursion.
PurchaseResult readPurchaseResult(std::string_view json);

using PurchaseHandler = std::function<void(const PurchaseResult& result)>;

// Installs the game's handler (an empty one removes it). Main thread only.
void setPurchaseHandler(PurchaseHandler handler);
// Hands `result` to the main thread, where the handler takes it at the start of the next tick.
// Any thread.
void deliverPurchase(PurchaseResult result);

}  // namespace stage
