// The host's calls into the game besides purchases (those come through the purchase channel,
// engine/host/purchase_channel.h). The JVM reaches them through the natives of JavaNatives.cpp
// (WingbeatActivity.addMoney).
#pragma once
// The host's money report: logged, nothing else. Any thread.
void onHostAddMoney(int first, int second);
