/*
 * Answers the game's calls to its host on a desktop by registering one function per class, method
 * and signature in the shared native table. The constructor first gives each option left empty a
 * default, then fillTable() registers functions that reach everything through one State on the
 * heap. State holds the options, leaderboard, program launcher, device id and purchase store.
 * Orders and outside purchase results both go out through that store. The destructor takes the
 * entries out of the table before State is destroyed, so the object must be kept for as long as
 * the game may call.
 */
#include "hosts/desktop/services/desktop_host_services.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <system_error>
#include <tuple>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/base/log.h"
#include "engine/files/checked_write.h"
#include "engine/host/host_bridge.h"
#include "engine/host/host_classes.h"
#include "engine/host/native_host_table.h"
#include "engine/host/store_product.h"
#include "hosts/desktop/services/local_leaderboard.h"
#include "hosts/desktop/services/program_launcher.h"
#include "hosts/desktop/services/purchase_reporter.h"
#include "hosts/desktop/services/web_link.h"

namespace wingbeat {
namespace {

constexpr char kLeaderboardFile[] = "leaderboard.txt";
constexpr char kDeviceIdFile[] = "device_id";
constexpr char kHostConfigFile[] = "host_config.json";
constexpr char kLinkOpener[] = "xdg-open";
constexpr std::size_t kDeviceIdBytes = 16;
// Refused links are logged cut to this many bytes, with anything unprintable as '?'.
constexpr std::size_t kLoggedLinkBytes = 200;

// Largest magnitude a double may have and still convert to a 64-bit integer: 2^63.
constexpr double kInt64LimitSecs = 9'223'372'036'854'775'808.0;

// Whole seconds (rounded down) of a host clock reading, clamped to what 64 bits hold; a reading
// that is not a number counts as 0. The clock comes from outside (a script, --clock), so the
// conversion must not overflow.
std::int64_t wholeSeconds(double seconds) {
    // Converting a NaN to an integer is undefined, and NaN would fail both range tests below, so
    // it is dealt with first.
    if (std::isnan(seconds))
        return 0;
    // Rounds toward minus infinity, not toward zero: 11.7 becomes 11 and -0.5 becomes -1.
    const double floored = std::floor(seconds);
    // The two limits differ on purpose: 2^63 is one more than the largest 64-bit integer, so it
    // must be clamped, while -2^63 is exactly the smallest one and converts. Infinities are caught
    // here as well.
    if (floored >= kInt64LimitSecs)
        return std::numeric_limits<std::int64_t>::max();
    if (floored < -kInt64LimitSecs)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(floored);
}

double systemClockSecs() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

std::string printable(const std::string& text) {
    std::string shown = text.substr(0, kLoggedLinkBytes);
    for (char& c : shown) {
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
            c = '?';
    }
    return shown;
}

std::string localeFromEnvironment() {
    // The first variable that is set and not empty wins, in the order of precedence POSIX gives
    // them: an empty LC_ALL with LANG=zh_CN.UTF-8 gives "zh_CN.UTF-8".
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return value;
    }
    return "";
}

// None means the file could not be opened; an empty file gives an empty string instead.
std::optional<std::string> readWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Makes 16 random bytes into 32 lowercase hex digits. Each byte keeps its leading zero (10 becomes
// "0a"), which holds the length fixed as isDeviceId() demands.
std::string newDeviceId() {
    std::random_device entropy;
    std::string id;
    for (std::size_t i = 0; i < kDeviceIdBytes; ++i) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned>(entropy() & 0xFF));
        id += hex;
    }
    return id;
}

// Accepts just the form newDeviceId() writes. Uppercase digits or a trailing newline make the text
// invalid, and deviceId() then replaces the stored file.
bool isDeviceId(const std::string& text) {
    if (text.size() != kDeviceIdBytes * 2)
        return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

}  // namespace

std::filesystem::path defaultHostConfigPath() {
    namespace fs = std::filesystem;
    // The error_code overloads keep the file system calls from throwing; when the link cannot be
    // read, the bare file name is used, relative to the working directory.
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (error)
        return kHostConfigFile;
    // Beside the executable in the build tree; PREFIX/share/wingbeat beside PREFIX/bin when
    // installed.
    const fs::path beside = executable.parent_path() / kHostConfigFile;
    const fs::path installed =
        executable.parent_path().parent_path() / "share" / "wingbeat" / kHostConfigFile;
    // The installed path is chosen only when it alone exists. With neither file there the result
    // is the one beside the executable, which is then the path named in the log.
    return fs::exists(beside, error) || !fs::exists(installed, error) ? beside : installed;
}

struct DesktopHostServices::State {
    // `options` is declared before the members built from it, so they read the moved-in copy and
    // not `chosen`, which is empty by then. The receiver is captured here by copy; changing the
    // option later has no effect on the store.
    explicit State(DesktopHostOptions chosen)
        : options(std::move(chosen)),
          leaderboard(options.dataDir / kLeaderboardFile),
          store([receiver = options.purchaseReceiver](const stage::PurchaseResult& result) {
              // Without a receiver of its own the store delivers into the channel itself.
              if (receiver)
                  receiver(result);
              else
                  stage::deliverPurchase(result);
          }) {}

    // Looks in the cache, then in the file, and only then makes a new id. A missing file reads as
    // an empty string, which fails the check just as a damaged one does.
    std::string deviceId() {
        if (!cachedDeviceId.empty())
            return cachedDeviceId;
        std::filesystem::path file = options.dataDir / kDeviceIdFile;
        std::string stored = readWholeFile(file).value_or("");
        if (isDeviceId(stored))
            return cachedDeviceId = stored;
        // Cached before it is written, so when the file cannot be kept the id still stays the same
        // for the rest of this run.
        cachedDeviceId = newDeviceId();
        std::error_code error;
        std::filesystem::create_directories(options.dataDir, error);
        if (std::string problem; !stage::replaceFile(file.string(), cachedDeviceId, problem)) {
            stage::logError("desktop host: could not keep the device id in %s: %s", file.c_str(),
                            problem.c_str());
        }
        return cachedDeviceId;
    }

    // Reads the file anew on each call and returns only the inner object as compact JSON:
    // {"shareData": {"a": 1}} gives {"a":1}. Each failure is logged and answered with none.
    std::optional<std::string> shareData() const {
        std::optional<std::string> text = readWholeFile(options.configFile);
        if (!text) {
            stage::logError("desktop host: no host configuration at %s",
                            options.configFile.c_str());
            return std::nullopt;
        }
        rapidjson::Document config;
        // The iterative parser keeps its nesting on the heap, so a deeply nested file cannot
        // exhaust the call stack.
        config.Parse<rapidjson::kParseIterativeFlag>(text->c_str(), text->size());
        if (config.HasParseError()) {
            stage::logError("desktop host: %s offset %zu: %s", options.configFile.c_str(),
                            config.GetErrorOffset(),
                            rapidjson::GetParseError_En(config.GetParseError()));
            return std::nullopt;
        }
        // The order of the tests matters: HasMember() needs an object, and operator[] asserts when
        // the member is missing.
        if (!config.IsObject() || !config.HasMember("shareData") ||
            !config["shareData"].IsObject()) {
            stage::logError("desktop host: %s has no \"shareData\" object",
                            options.configFile.c_str());
            return std::nullopt;
        }
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        config["shareData"].Accept(writer);
        return std::string(buffer.GetString(), buffer.GetSize());
    }

    void openLink(const std::string& url) {
        // Checked before `opensLinks`, so a bad link is reported even in a run that opens none.
        if (!isOpenableWebLink(url)) {
            stage::logError(
                "desktop host: refused to open a link that is not a plain http(s) URL: %s",
                printable(url).c_str());
            return;
        }
        if (!options.opensLinks) {
            stage::logDebug("desktop host: this run opens no links: %s", url.c_str());
            return;
        }
        options.openLink(url);
    }

    // The order ends when the offer calls back with a number of plays, at once or later. A
    // negative answer becomes 0 and is still reported, so the order does not go unanswered. The
    // callback holds `this`, so it must not be called after State is gone.
    void placeOrder() {
        options.offerProduct([this](int plays) {
            if (plays < 0)
                plays = 0;
            stage::logDebug("desktop host: sandbox store order for %d plays", plays);
            store.report({plays});
        });
    }

    DesktopHostOptions options;
    double installedAtSecs = 0;
    LocalLeaderboard leaderboard;
    ProgramLauncher launcher;
    std::string cachedDeviceId;
    std::vector<std::tuple<std::string, std::string, std::string>> installedKeys;
    PurchaseReporter store;  // last: its worker stops first
};

// The returned object owns the registrations: dropping it removes them from the table at once.
std::unique_ptr<DesktopHostServices> DesktopHostServices::install(DesktopHostOptions options) {
    std::unique_ptr<DesktopHostServices> services(new DesktopHostServices(std::move(options)));
    services->fillTable();
    return services;
}

DesktopHostServices::DesktopHostServices(DesktopHostOptions options)
    : m_state(std::make_unique<State>(std::move(options))) {
    // A reference into the heap-held State, so the defaults below may keep it beyond this
    // constructor. They look up the other options when called, not now.
    DesktopHostOptions& chosen = m_state->options;
    if (!chosen.clockSecs)
        chosen.clockSecs = systemClockSecs;
    if (!chosen.presentText) {
        // Without a window the texts are debug lines: a run stays quiet unless asked.
        chosen.presentText = [](const std::string& title, const std::string& text) {
            stage::logDebug("%s: %s", title.c_str(), text.c_str());
        };
    }
    if (!chosen.confirmPurchase)
        chosen.confirmPurchase = [] { return stage::kStoreProduct.plays; };
    if (!chosen.offerProduct) {
        // Answers at once, inside the offer, with whatever confirmPurchase gives at that moment.
        chosen.offerProduct = [&chosen](const std::function<void(int)>& answer) {
            answer(chosen.confirmPurchase());
        };
    }
    if (!chosen.startProgram) {
        chosen.startProgram = [state = m_state.get()](const std::vector<std::string>& argv) {
            return state->launcher.start(argv);
        };
    }
    if (!chosen.openLink) {
        // Goes through startProgram, so a host that replaces only that one receives the links too.
        // The URL is an argument of its own and is not joined into a command line.
        chosen.openLink = [&chosen](const std::string& url) {
            chosen.startProgram({kLinkOpener, url});
        };
    }
    if (chosen.locale.empty())
        chosen.locale = localeFromEnvironment();
    // Must follow the clock's default above, as an empty function would throw when called. The
    // reading is the zero point for getInGameTimeSecs.
    m_state->installedAtSecs = chosen.clockSecs();
}

// The table is shared and its functions hold a raw pointer to State. This body runs before
// `m_state` is destroyed, so no entry is left pointing at freed memory.
DesktopHostServices::~DesktopHostServices() {
    for (const auto& [classPath, method, signature] : m_state->installedKeys) {
        stage::NativeHostTable::shared().remove(classPath, method, signature);
    }
}

// Passes the result on unchanged; raising negative plays to 0 is done in placeOrder() alone.
void DesktopHostServices::reportPurchaseFromStore(stage::PurchaseResult result) {
    m_state->store.report(result);
}

// The deadline is on the steady clock, so changes to the system time neither shorten nor stretch
// the wait.
bool DesktopHostServices::waitForStore(std::chrono::steady_clock::time_point deadline) {
    return m_state->store.waitUntilDelivered(deadline);
}

// Each registration is followed by remember() with the same class, method and signature. An entry
// added without it, or with a different key, would stay in the table after the destructor has run.
void DesktopHostServices::fillTable() {
    stage::NativeHostTable& table = stage::NativeHostTable::shared();
    State* state = m_state.get();
    const std::string activity = stage::kHostActivityClass;
    const std::string httpUtils = stage::kHttpUtilsClass;
    auto remember = [state](const std::string& classPath, const char* method,
                            const char* signature) {
        state->installedKeys.emplace_back(classPath, method, signature);
    };
    // Builds a function that only logs. It keeps the bare pointer to the name, so it must be given
    // string literals, which live as long as the program.
    auto logAd = [](const char* method) {
        return [method] {
            stage::logDebug("desktop host: %s asked for; the desktop shows no ads", method);
        };
    };

    table.setVoidWithString(activity, "requestUrl",
                            [state](const std::string& url) { state->openLink(url); });
    remember(activity, "requestUrl", stage::kSignatureVoidWithString);

    // Scores are stamped with the host clock, so a run with a scripted clock gets scripted times.
    table.setVoidWithInt(activity, "addScore", [state](int score) {
        state->leaderboard.add(score, wholeSeconds(state->options.clockSecs()));
    });
    remember(activity, "addScore", stage::kSignatureVoidWithInt);

    table.setVoid(activity, "showLeaderboard", [state] {
        state->options.presentText("Leaderboard", state->leaderboard.describe());
    });
    remember(activity, "showLeaderboard", stage::kSignatureVoid);

    // The difference is taken before rounding: installed at 1000.4 and asked at 1012.1 gives 11.7,
    // so 11, where rounding each reading first would give 12.
    table.setLong(activity, "getInGameTimeSecs", [state] {
        return wholeSeconds(state->options.clockSecs() - state->installedAtSecs);
    });
    remember(activity, "getInGameTimeSecs", stage::kSignatureLong);

    table.setVoid(activity, "createProductOrder", [state] { state->placeOrder(); });
    remember(activity, "createProductOrder", stage::kSignatureVoid);

    table.setBool(activity, "isCanShowCbAd", [] { return false; });
    remember(activity, "isCanShowCbAd", stage::kSignatureBool);

    table.setVoid(activity, "showFullAd", logAd("showFullAd"));
    remember(activity, "showFullAd", stage::kSignatureVoid);
    table.setVoid(activity, "showCbAd", logAd("showCbAd"));
    remember(activity, "showCbAd", stage::kSignatureVoid);
    table.setVoid(httpUtils, "showAd", logAd("showAd"));
    remember(httpUtils, "showAd", stage::kSignatureVoid);

    table.setVoidWithInt(activity, "onBuyPressed", [](int item) {
        stage::logDebug("desktop host: buy button %d pressed", item);
    });
    remember(activity, "onBuyPressed", stage::kSignatureVoidWithInt);

    table.setString(activity, "getDeviceId",
                    [state] { return std::optional<std::string>(state->deviceId()); });
    remember(activity, "getDeviceId", stage::kSignatureString);

    table.setVoidWithStrings(activity, "showTipDialog",
                             [state](const std::string& title, const std::string& text) {
                                 state->options.presentText(title, text);
                             });
    remember(activity, "showTipDialog", stage::kSignatureVoidWithStrings);

    table.setString(httpUtils, "loadConfig", [state] { return state->shareData(); });
    remember(httpUtils, "loadConfig", stage::kSignatureString);

    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test: "zh_CN.UTF-8" gives 1, while "en_US.UTF-8" and an empty locale give 0.
    table.setInt(stage::kLanguageClass, "isZH",
                 [state] { return state->options.locale.rfind("zh", 0) == 0 ? 1 : 0; });
    remember(stage::kLanguageClass, "isZH", stage::kSignatureInt);

    // The desktop has no encryption plugin: both answer no text, as a phone without one would.
    table.setStringWithString(stage::kEncryptClass, "decrypt", [](const std::string&) {
        stage::logDebug("desktop host: no encryption plugin");
        return std::optional<std::string>();
    });
    remember(stage::kEncryptClass, "decrypt", stage::kSignatureStringWithString);
    table.setString(stage::kEncryptClass, "test", [] {
        stage::logDebug("desktop host: no encryption plugin");
        return std::optional<std::string>();
    });
    remember(stage::kEncryptClass, "test", stage::kSignatureString);
}

}  // namespace wingbeat
