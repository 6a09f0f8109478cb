package org.wingbeat.game;

/**
 * The host's ad and share-data services as a desktop stand-in, and the purchase call-back into
 * the library. Calls are noted in WingbeatActivity's list.
 */
public final class HttpUtils {
    private static volatile String shareData =
        "{\"strings\":{\"top_url\":\"https://example.org/wingbeat\"},"
        + "\"share_1\":\"https://example.org/share\"}";

    private HttpUtils() {}

    /**
     * The store's result, JSON {"itemCount": N}; any thread. The game credits it on its main
     * thread.
     */
    public static native void callBuyItemRet(String result);

    public static void showAd() { WingbeatActivity.note("showAd()"); }

    /** The share data as JSON text, or null when the host has none. */
    public static String loadConfig() {
        WingbeatActivity.note("loadConfig()");
        return shareData;
    }

    public static void setShareData(String json) { shareData = json; }
}
