// The Java classes the game's host calls go to, as JNI class paths (slashes, no ".class").
//
// The host activity and HttpUtils are ours: their package also names the exported natives
// (Java_org_wingbeat_game_HttpUtils_callBuyItemRet,
// Java_org_wingbeat_game_WingbeatActivity_addMoney), so a change here means renaming those
// functions too. The language class and the encryption plugin belong to other parties and keep the
// paths they publish.
#pragma once

namespace stage {

inline constexpr char kHostActivityClass[] = "org/wingbeat/game/WingbeatActivity";
inline constexpr char kHttpUtilsClass[] = "org/wingbeat/game/HttpUtils";
inline constexpr char kLanguageClass[] = "cn/mivrel/game/trunzo/CCallJava";
inline constexpr char kEncryptClass[] = "org/ZekPlugin/Encrypt";

}  // namespace stage
