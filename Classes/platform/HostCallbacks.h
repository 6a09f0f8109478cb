// The host's calls into the game. The JVM reaches them through the natives of JavaNatives.cpp
// (HttpUtils.callBuyItemRet, WingbeatActivity.addMoney); the desktop host calls them directly.
#pragma once

#include <string>

// The host's purchase result (JSON text, {"itemCount": N}). Safe from any thread: the text is
// handed to the main thread, where PlatformTools::invokeBuyItem reads it in the next tick.
void onHostBuyItemResult(std::string resultJson);
// The host's money report: logged, nothing else. Any thread.
void onHostAddMoney(int first, int second);
