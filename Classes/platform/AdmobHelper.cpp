#include "Classes/platform/AdmobHelper.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/base/log.h"
#include "engine/host/host_bridge.h"
#include "engine/host/host_classes.h"

namespace {

constexpr int kKeyBytes = 5;
// The decoder's key: each byte is kKeyBase advanced by kKeyStride per position, with the high bit
// forced on so that no ASCII byte ever decodes to zero (which would end the text early).
constexpr int kKeyBase = 0x35;
constexpr int kKeyStride = 0x2B;
constexpr int kKeyHighBit = 0x80;

std::array<int, kKeyBytes> decoderKey() {
    std::array<int, kKeyBytes> key{};
    for (int i = 0; i < kKeyBytes; ++i) key[i] = kKeyHighBit | ((kKeyBase + kKeyStride * i) & 0x7F);
    return key;
}

// Decoded and decrypted texts were hidden for a reason; the log, which other apps and bug
// reports can read, shows only how long they are.
std::string describeSecretText(const std::string& text) {
    return "[" + std::to_string(text.size()) + " bytes]";
}

}  // namespace

AdmobHelper::AdmobHelper() = default;
AdmobHelper::~AdmobHelper() = default;

void AdmobHelper::showAds() {
    stage::callHostVoid(stage::kHttpUtilsClass, "showAd");
}

bool AdmobHelper::isCanLoadCb() {
    return stage::callHostBool(stage::kHostActivityClass, "isCanShowCbAd", false);
}

void AdmobHelper::showAdmobFullAds() {
    stage::callHostVoid(stage::kHostActivityClass, "showFullAd");
}

void AdmobHelper::showCbAd() {
    stage::callHostVoid(stage::kHostActivityClass, "showCbAd");
}

void AdmobHelper::buy(int count) {
    stage::callHostVoidWithInt(stage::kHostActivityClass, "onBuyPressed", count);
}

std::string AdmobHelper::getDeviceId() {
    return stage::callHostString(stage::kHostActivityClass, "getDeviceId").value_or(std::string());
}

void AdmobHelper::showTipDialog(const std::string& title, const std::string& message) {
    stage::callHostVoidWithStrings(stage::kHostActivityClass, "showTipDialog", title, message);
}

std::string AdmobHelper::decrypt(const std::string& text, const std::string&) {
    std::string result = stage::callHostStringWithString(stage::kEncryptClass, "decrypt", text)
                             .value_or(std::string());
    stage::logDebug("___________________%s______", describeSecretText(result).c_str());
    return result;
}

std::string AdmobHelper::Req() {
    return stage::callHostString(stage::kEncryptClass, "test").value_or(std::string());
}

std::string AdmobHelper::php_decrypt(const std::string& text) {
    char buffer[kPhpDecryptBufferBytes] = {};
    // The last byte stays zero: longer input is cut so the text always ends inside the buffer.
    std::memcpy(buffer, text.data(), std::min<std::size_t>(text.size(), kPhpDecryptMaxBytes));
    const std::array<int, kKeyBytes> key = decoderKey();
    for (int i = 0; buffer[i] != '\0'; ++i)
        buffer[i] = static_cast<char>(CutcodeChar(buffer[i], key[i % kKeyBytes]));
    std::string result(buffer);
    stage::logDebug("-______%s", describeSecretText(result).c_str());
    return result;
}

signed char AdmobHelper::CutcodeChar(char c, int k) {
    return static_cast<signed char>(c ^ k);
}
