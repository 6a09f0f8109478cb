// AdmobHelper: ads and a few further host services, asked of the host through the host bridge,
// and the game's own text decoder. Class-level operations; only showAds has a caller in the game.
#pragma once

#include <string>

class AdmobHelper {
  public:
    AdmobHelper();
    ~AdmobHelper();

    // Asks the host for an ad; the host decides whether one shows.
    static void showAds();
    // Whether the host can show its interstitial ad; false when the host cannot say.
    static bool isCanLoadCb();
    static void showAdmobFullAds();
    static void showCbAd();
    // Passes a purchase button press with its item number to the host.
    static void buy(int count);
    // The host's device id; empty when the host has none.
    static std::string getDeviceId();
    // Asks the host to show a dialog with a title and a message.
    static void showTipDialog(const std::string& title, const std::string& message);
    // The host encryption plugin's decryption of `text`, or empty. `unused` is ignored. The log
    // shows the result's length, never the result.
    static std::string decrypt(const std::string& text, const std::string& unused);
    // The encryption plugin's test text, or empty.
    static std::string Req();
    // The game's own decoder: XOR with a five-byte key over at most kPhpDecryptMaxBytes bytes
    // (longer input is cut); stops at the first byte that decodes to zero. Applying it twice
    // gives the text back. The log shows the result's length, never the result.
    static std::string php_decrypt(const std::string& text);
    // `c` XOR `k`, as a signed 8-bit character.
    static signed char CutcodeChar(char c, int k);

    // The decoder's buffer holds this many bytes including the terminator.
    static constexpr int kPhpDecryptBufferBytes = 1000;
    static constexpr int kPhpDecryptMaxBytes = kPhpDecryptBufferBytes - 1;
};
