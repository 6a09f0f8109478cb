// PlayerProfile: named accessors for the settings the game keeps between launches, and the
// values written at every launch.
//
// Every save writes one key of stage::SettingsStore::shared() and flushes at once; every load
// reads one key with the default given beside it (what an absent key yields). String saves take
// a plain character string, where null stores the empty text. No instance state: class-level
// operations only, main thread only.
//
//   PlayerProfile::init();                      // launch: the defaults below, one flush
//   PlayerProfile::saveAssessUrl(link.c_str());
//   std::string link = PlayerProfile::loadAssessUrl();
#pragma once

#include <string>

#include "Classes/data/SettingsKeys.h"

class PlayerProfile {
  public:
    // Launch defaults, flushed together: "Verision" 1.0, "level" 1, "lifes" 5, "exp" 0,
    // "coins" 100, "device_id" "1", "ad_start", "ad_pause", "ad_exit" true, "more_url" and
    // "visit_url" the store and social pages, "is_show_admob" 0, "show_admob_per" 50,
    // "is_show_cb" 1, "show_cb_per" 100. They override whatever was stored; on disk when it
    // returns.
    static void init();
    // Writes the reset values of the unused keys with "level" 1, "exp" 0 and "lifes" 0; one flush.
    static void clearAllData();
    // "Verision" 1.0, "level" 1, "lifes" 5; "exp" and "coins" from the account values
    // "game_score" and "gold" read as decimal integers. Sends nothing.
    static void SaveDataToServer();

    // The key texts, each its SettingsKeys entry's (where its type and absent value are).
    // Keys read or written during play.
    static constexpr const char* SKEY_VERSION = SettingsKeys::kProfileVersion.name;
    static constexpr const char* SKEY_LEVEL = SettingsKeys::kLevel.name;
    static constexpr const char* SKEY_LIFES = SettingsKeys::kLifes.name;
    static constexpr const char* SKEY_EXP = SettingsKeys::kExp.name;
    static constexpr const char* SKEY_COINS = SettingsKeys::kCoins.name;
    static constexpr const char* SKEY_DEVICE_ID_KEY = SettingsKeys::kDeviceId.name;
    static constexpr const char* SKEY_AD_START_KEY = SettingsKeys::kAdStart.name;
    static constexpr const char* SKEY_AD_PAUSE_KEY = SettingsKeys::kAdPause.name;
    static constexpr const char* SKEY_AD_EXIT_KEY = SettingsKeys::kAdExit.name;
    static constexpr const char* SKEY_IS_SHOW_ADMOB = SettingsKeys::kIsShowAdmob.name;
    static constexpr const char* SKEY_SHOW_ADMOB_PER = SettingsKeys::kShowAdmobPer.name;
    static constexpr const char* SKEY_IS_SHOW_CB = SettingsKeys::kIsShowCb.name;
    static constexpr const char* SKEY_SHOW_CB_PER = SettingsKeys::kShowCbPer.name;
    static constexpr const char* SKEY_MORE_URL = SettingsKeys::kMoreUrl.name;
    static constexpr const char* SKEY_VISIT_URL = SettingsKeys::kVisitUrl.name;
    static constexpr const char* SKEY_ASSESS_URL = SettingsKeys::kAssessUrl.name;
    static constexpr const char* SKEY_ASSESS_URL_FB = SettingsKeys::kAssessUrlFb.name;

    // Keys kept for the account and item features; nothing in the running game uses them.
    static constexpr const char* SKEY_FIRST_TIME_PLAY = SettingsKeys::kFirstTimePlay.name;
    static constexpr const char* SKEY_FIRST_TIME_FROM_HELP_TO_GAME =
        SettingsKeys::kFirstTimeFromHelpToGame.name;
    static constexpr const char* SKEY_FIRST_TIME_LOGIN_FONZEL_BOX =
        SettingsKeys::kFirstTimeLoginFonzelBox.name;
    static constexpr const char* SKEY_LAST_FREE_LIFE_TIME = SettingsKeys::kLastFreeLifeTime.name;
    static constexpr const char* SKEY_HIGHEST_SCORE = SettingsKeys::kHighestScore.name;
    static constexpr const char* SKEY_SOUND_MUTE = SettingsKeys::kSoundMute.name;
    static constexpr const char* SKEY_ENABLE_NOTIFICATION = SettingsKeys::kEnableNotification.name;
    static constexpr const char* SKEY_POST_HIGHEST_SCORE_STATUS =
        SettingsKeys::kPostHighestScoreStatus.name;
    static constexpr const char* SKEY_AWARD_VERSION = SettingsKeys::kAwardVersion.name;
    static constexpr const char* SKEY_LAST_LOGIN_BASE_TIME = SettingsKeys::kLastLoginBaseTime.name;
    static constexpr const char* SKEY_LOGIN_SUCCESSION_COUNT =
        SettingsKeys::kLoginSuccessionCount.name;
    static constexpr const char* SKEY_LOGIN_AWARD_TIME = SettingsKeys::kLoginAwardTime.name;
    static constexpr const char* SKEY_HADCOIN = SettingsKeys::kHadcoin.name;
    static constexpr const char* SKEY_PLAYCOUNT = SettingsKeys::kPlaycount.name;
    static constexpr const char* SKEY_TIMEITEMS_COUNT = SettingsKeys::kTimeItemsCount.name;
    static constexpr const char* SKEY_DOUBLE_SCORE_COUNT = SettingsKeys::kDoubleScoreCount.name;
    static constexpr const char* SKEY_SMALL_CHANGE_COLOUR = SettingsKeys::kSmallChangeColour.name;
    static constexpr const char* SKEY_BIG_CHANGE_COLOUR = SettingsKeys::kBigChangeColour.name;
    static constexpr const char* SKEY_UNCLOCK_ITEM = SettingsKeys::kUnclockItem.name;
    static constexpr const char* SKEY_LOCK_ID = SettingsKeys::kLockId.name;
    static constexpr const char* SKEY_SHOW_ID = SettingsKeys::kShowId.name;
    static constexpr const char* SKEY_SMALL_COLOUR_PROP_COUNT =
        SettingsKeys::kSmallColourPropCount.name;
    static constexpr const char* SKEY_BIG_COLOUR_PROP_COUNT =
        SettingsKeys::kBigColourPropCount.name;
    static constexpr const char* SKEY_SCORE_PROP_COUNT = SettingsKeys::kScorePropCount.name;
    static constexpr const char* SKEY_TIME_PROP_COUNT = SettingsKeys::kTimePropCount.name;
    static constexpr const char* SKEY_UNCLOCKLOCKITEM1 = SettingsKeys::kUnclockLockItem1.name;
    static constexpr const char* SKEY_UNCLOCKLOCKITEM2 = SettingsKeys::kUnclockLockItem2.name;
    static constexpr const char* SKEY_UNCLOCKLOCKITEM3 = SettingsKeys::kUnclockLockItem3.name;
    static constexpr const char* SKEY_POST_TIME = SettingsKeys::kPostTime.name;
    static constexpr const char* SKEY_MYSELF_RANK = SettingsKeys::kMyselfRank.name;
    static constexpr const char* SKEY_FRONT_USER_RANK = SettingsKeys::kFrontUserRank.name;
    static constexpr const char* SKEY_LATER_USER_RANK = SettingsKeys::kLaterUserRank.name;
    static constexpr const char* SKEY_FRONT_SCORE = SettingsKeys::kFrontScore.name;
    static constexpr const char* SKEY_LATER_SCORE = SettingsKeys::kLaterScore.name;
    static constexpr const char* SKEY_MAC_ADRESS = SettingsKeys::kMacAdress.name;
    static constexpr const char* SKEY_FACEBOOKID = SettingsKeys::kFacebookId.name;
    static constexpr const char* SKEY_HEART_TIME = SettingsKeys::kHeartTime.name;
    static constexpr const char* SKEY_SCORE_KEY = SettingsKeys::kScore.name;
    static constexpr const char* SKEY_FACEBOOK_AWARD = SettingsKeys::kFacebookAward.name;

    // Member names of the ad settings reply; no setting is stored under them.
    static constexpr const char* SKEY_ADMOBFFRONT_KEY = "admobf_key_front";
    static constexpr const char* SKEY_ADMOBBFRONT_KEY = "admobb_key_front";
    static constexpr const char* SKEY_ADMOBF_KEY = "admobf_key";
    static constexpr const char* SKEY_ADMOBB_KEY = "admobb_key";

    // Accessors, by key; loads give the default in brackets for an absent key.
    static void saveVersion(float version);          // "Verision"
    static float loadVersion();                      // [0.0]
    static void saveLevel(int level);                // "level"
    static void saveLives(int lives);                // "lifes"
    static int loadLives();                          // [0]
    static void saveExp(int exp);                    // "exp"
    static int loadExp();                            // [0]
    static void saveCoins(int coins);                // "coins"
    static void saveDeviceId(const char* deviceId);  // "device_id"
    static std::string loadDeviceId();               // [empty]
    static void saveAdStart(bool shown);             // "ad_start"
    static bool loadAdStart();                       // [false]
    static void saveAdPause(bool shown);             // "ad_pause"
    static bool loadAdPause();                       // [false]
    static void saveAdExit(bool shown);              // "ad_exit"
    static bool loadAdExit();                        // [false]
    static void saveIsAdmob(int enabled);            // "is_show_admob"
    static int getIsAdmob();                         // [0]
    static void saveAdmobPer(int percent);           // "show_admob_per"
    static int getAdmobPer();                        // [0]
    static void saveIsCb(int enabled);               // "is_show_cb"
    static int getIsCb();                            // [0]
    static void saveCbPer(int percent);              // "show_cb_per"
    static int getCbPer();                           // [0]
    static void saveMoreUrl(const char* url);        // "more_url"
    static std::string loadMoreUrl();                // [empty]
    static void saveVisitUrl(const char* url);       // "visit_url"
    static std::string loadVisitUrl();               // [empty]
    static void saveAssessUrl(const char* link);     // "assess_url": the share text or link
    static std::string loadAssessUrl();              // [empty]
    static void saveFBShareUrl(const char* link);    // "assess_url_fb": the social-network share
    static std::string loadFBShareUrl();             // [empty]

    static void saveFirstTimePlay();            // "first_time_play" = false
    static bool loadFirstTimePlay();            // [true]
    static void saveFirstTimeFromHelpToGame();  // "first_time_from_help_to_game" = false
    static bool loadFirstTimeFromHelpToGame();  // [true]
    static void saveFirstTimeLoginFonzelBox();  // "first_time_login_fonzel_box" = false
    static bool loadFirstTimeLoginFonzelBox();  // [true]
    static void saveLastFreeLifeTime(
        int timeSecs);                        // "last_free_life_time", seconds since the epoch
    static int loadLastFreeLifeTime();        // [the wall clock now]
    static void saveHighestScore(int score);  // "highest_socre"
    static int loadHighestScore();            // [0]
    static void saveSoundMute(bool muted);    // "sound_mute"
    static bool loadSoundMute();              // [false]
    static void saveEnableNotification(bool enabled);      // "enable_notification"
    static bool loadEnableNotification();                  // [true]
    static void savePostHighestScoreStatus(bool pending);  // "post_highest_score_status"
    static bool loadPostHighestScoreStatus();              // [true]
    static void saveLastAwardVersion(int version);         // "last_award_ver"
    static int loadAwardVersion();                         // [0]
    static void saveLastLoginBaseTime(int timeSecs);       // "last_login_base_time"
    static int loadLoginBaseTime();                        // [0]
    static void saveLoginiSuccessionCount(int days);       // "login_succession_count"
    static int loadLoginSuccessionCount();                 // [1]
    static void saveLoginAwardTime(int timeSecs);          // "login_award_time"
    static int loadLoginAwardTime();                       // [0]
    static void SaveHadcoin(int coins);                    // "hadcoin"
    static int loadHadcoin();                              // [0]
    static void SavePlaygameCount(int count);              // "playcount"
    static int loadPlaygameCount();                        // [0]
    static void SaveTimeItems(int count);                  // "time_items"
    static int loadTimeItems();                            // [0]
    static void SaveDoubleScoreItems(int count);           // "doubleScore"
    static int loadDoubleScoreItems();                     // [0]
    static void SaveSmallChangeColor(int count);           // "small_changeColour"
    static int loadSmallChangeColor();                     // [0]
    static void SaveBigChangeColor(int count);             // "big_changeColour"
    static int loadBigChangeColor();                       // [0]
    static void SaveUnclockItem(int item);                 // "unclock_item"
    static int loadUnclockItem();                          // [0]
    static void SavelockItemID(int id);                    // "lockID"
    static int loadlockItemID();                           // [0]
    static void SaveShowItemID(int id);                    // "showID"
    static int loadShowItemID();                           // [0]
    static void saveUseSmallColorPropCount(int count);     // "small_changecolourpropcount"
    static int loadUseSmallColorPropCount();               // [0]
    static void saveUseBigColorPropCount(int count);       // "big_changecolourpropcount"
    static int loadUseBigColorPropCount();                 // [0]
    static void saveUseScorePropCount(int count);          // "score_propcount"
    static int loadUseScorePropCount();                    // [0]
    static void saveUseTimePropCount(int count);           // "time_propcount"
    static int loadUseTimePropCount();                     // [0]
    // The three unlock flags are numbered one up from their keys: item 2 is "unclockitem1".
    static void saveunclockItem2(bool unlocked);            // "unclockitem1"
    static bool loadunclockItem2();                         // [false]
    static void saveunclockItem3(bool unlocked);            // "unclockitem2"
    static bool loadunclockItem3();                         // [false]
    static void saveunclockItem4(bool unlocked);            // "unclockitem3"
    static bool loadunclockItem4();                         // [false]
    static void SavePostTime(int timeSecs);                 // "post_time"
    static int loadPostTime();                              // [0]
    static void saveMyselfRank(int rank);                   // "myself_rank"
    static int loadmyselfRank();                            // [0]
    static void saveFrontRank(int rank);                    // "front_user_rank"
    static int loadFrontRank();                             // [0]
    static void saveLaterRank(int rank);                    // "later_user_rank"
    static int loadLaterRan();                              // [0]
    static void savefrontTopScore(int score);               // "front_topScore"
    static int loadFrontscore();                            // [0]
    static void saveLaterTopScore(int score);               // "later_topScore"
    static int loadLaterscore();                            // [0]
    static void saveMacAdress(const std::string& address);  // "mac_Adress"
    static std::string loadMacAddress();                    // [empty]
    static void saveFacebookId(const std::string& id);      // "Facebook_Id"
    static std::string loadFacebookId();                    // [empty]
    static void saveHeartTime(const char* time);            // "Heart_Time"
    static std::string loadHeartTime();                     // [empty]
    static void saveScore(int score);                       // "score"
    static int loadScore();                                 // [0]
    static void saveFacebookAwardTime(int timeSecs);        // "facebook_award"
    static int loadFacebookAwardTime();                     // [0]
};
