package org.wingbeat.harness;

import java.lang.ref.WeakReference;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import org.wingbeat.game.HttpUtils;
import org.wingbeat.game.WingbeatActivity;

/**
 * Loads the game's library into a JVM as the app's Java part does and drives the host bridge
 * both ways. The Java main thread plays the game's main thread. The library is
 * libwingbeat-harness.so: the product's natives with this harness's own. Usage:
 * BridgeHarness LIBWINGBEAT_HARNESS_SO. Exit code 0 when every check holds.
 */
public final class BridgeHarness {
    private static int failures = 0;
    private static final List<WeakReference<String>> probes = new ArrayList<>();

    static native void becomeGameMainThread();
    static native boolean bridgeUsesJava();
    static native int drainGameMainThread();
    static native String[] takePurchasePosts();
    static native String[] takeTraceEvents();
    static native String[] takeLogLines();
    static native void gameAddScore(int score);
    static native void gameShowLeaderboard();
    static native int gameInGameTimeSecs();
    static native String gameLoadConfig();
    static native int gameLoadConfigRepeatedly(int times);
    static native void gameCreateOrder();
    static native void gameShowAds();
    static native void gameBuy(int item);
    static native boolean gameCanShowCbAd();
    static native String gameDeviceId();
    static native void gameShowTipDialog(String title, String message);
    static native String gameDecrypt(String text);
    static native int gameLanguage();
    static native void gameRequestUrl(String url);
    static native void gameRequestUrlBytes(byte[] url);
    static native long bridgeMissingLong(long fallback);
    static native String gameDeviceIdFromNativeThread();
    static native boolean bridgeDropsItsReferences();

    @SuppressWarnings("restricted") // loading the library under test is the point
    public static void main(String[] args) throws Exception {
        System.load(args[0]);
        becomeGameMainThread();
        check(bridgeUsesJava(), "the library loaded by a JVM calls its host through JNI");

        callsWithEachSignature();
        textCrossesTheBridgeBothWays();
        failedCallsGiveTheirDefaults();
        nativeThreadsAttachAndDetach();
        check(bridgeDropsItsReferences(), "the bridge deletes every local reference it makes");
        purchasesReachTheGameOnlyOnItsMainThread();
        moneyReportIsLogged();

        if (failures > 0) {
            System.out.println(failures + " check(s) failed");
            System.exit(1);
        }
        System.out.println("all checks passed");
    }

    static void callsWithEachSignature() {
        WingbeatActivity.takeCalls();
        takeTraceEvents();
        gameAddScore(12);
        gameShowLeaderboard();
        gameShowAds();
        gameBuy(2);
        check(gameCanShowCbAd(), "a boolean answer comes back");
        WingbeatActivity.setInGameTimeSecs(0x1_0000_0005L);
        checkEquals(gameInGameTimeSecs(), 5, "the long answer keeps its low 32 bits");
        WingbeatActivity.setInGameTimeSecs(86_400L);
        checkEquals(gameInGameTimeSecs(), 86_400, "a day of in-game seconds");
        checkEquals(WingbeatActivity.takeCalls(),
            List.of("addScore(12)", "showLeaderboard()", "showAd()", "onBuyPressed(2)",
                "isCanShowCbAd()", "getInGameTimeSecs()", "getInGameTimeSecs()"),
            "each call reaches its Java method");
        checkEquals(Arrays.asList(takeTraceEvents()).subList(0, 4),
            List.of("host:addScore(12)", "host:showLeaderboard()", "host:showAd()",
                "host:onBuyPressed(2)"),
            "each call is in the trace");
    }

    static void textCrossesTheBridgeBothWays() {
        String title = "Wingbeat \u2713";
        String message = "bird \uD83D\uDC26 caf\u00E9 \u4E2D\u6587";
        gameShowTipDialog(title, message);
        gameRequestUrl("https://example.org/share?from=wingbeat&x=1");
        String share = "{\"strings\":{\"top_url\":\"https://example.org/\u00E9\"},"
            + "\"share_1\":\"\uD83D\uDC26\"}";
        HttpUtils.setShareData(share);
        checkEquals(gameLoadConfig(), share, "a Java string comes back as the same UTF-8 text");
        HttpUtils.setShareData(null);
        checkEquals(gameLoadConfig(), "", "a null Java string is no text");
        gameRequestUrlBytes(new byte[] {'h', 't', (byte) 0xC0, (byte) 0xFF, 'p'});
        checkEquals(WingbeatActivity.takeCalls(),
            List.of("showTipDialog(" + title + "|" + message + ")",
                "requestUrl(https://example.org/share?from=wingbeat&x=1)", "loadConfig()",
                "loadConfig()", "requestUrl(ht\uFFFD\uFFFDp)"),
            "texts reach Java intact, bytes that are not UTF-8 as replacement characters");
        HttpUtils.setShareData(share);
        checkEquals(
            gameLoadConfigRepeatedly(500), 500, "many calls in one native frame all answer");
        WingbeatActivity.takeCalls();
    }

    static void failedCallsGiveTheirDefaults() {
        checkEquals(gameLanguage(), 1, "no language class: Chinese");
        checkEquals(bridgeMissingLong(-7L), -7L, "a missing method gives its default");
        checkEquals(gameDecrypt("abc"), "", "no encryption plugin: no text");
        WingbeatActivity.setDeviceIdFails(true);
        checkEquals(gameDeviceId(), "", "a Java exception is a failed call with its default");
        WingbeatActivity.setDeviceIdFails(false);
        checkEquals(gameDeviceId(), "wingbeat-desktop", "the next call works again");
        WingbeatActivity.takeCalls();
    }

    static void nativeThreadsAttachAndDetach() {
        int threadsBefore = Thread.activeCount();
        checkEquals(gameDeviceIdFromNativeThread(), "wingbeat-desktop",
            "a native thread finds the host classes through the cached loader");
        checkEquals(
            Thread.activeCount(), threadsBefore, "the native thread detached when it ended");
        WingbeatActivity.takeCalls();
    }

    static void purchasesReachTheGameOnlyOnItsMainThread() throws InterruptedException {
        drainGameMainThread();
        takePurchasePosts();

        Thread purchase =
            new Thread(() -> HttpUtils.callBuyItemRet("{\"itemCount\":4}"), "host-purchase");
        purchase.start();
        purchase.join();
        checkEquals(Arrays.asList(takePurchasePosts()), List.of(),
            "nothing is posted on the host's thread");
        drainGameMainThread();
        checkEquals(Arrays.asList(takePurchasePosts()), List.of("4@main"),
            "the result is posted on the main thread");

        // The store grants the library's one product, the offer the purchase dialog shows.
        WingbeatActivity.setPurchaseResult(null);
        int plays = WingbeatActivity.productPlays();
        check(plays > 0, "the product grants plays");
        gameCreateOrder();
        WingbeatActivity.awaitPurchases();
        checkEquals(Arrays.asList(takePurchasePosts()), List.of(),
            "the store's report waits for the main thread");
        drainGameMainThread();
        checkEquals(Arrays.asList(takePurchasePosts()), List.of(plays + "@main"),
            "an order placed by the game is credited");

        for (String result :
            new String[] {"{\"itemCount\":0}", "{\"itemCount\":-2}", "[3]", "not json", null}) {
            Thread report = new Thread(() -> HttpUtils.callBuyItemRet(result), "host-purchase");
            report.start();
            report.join();
        }
        drainGameMainThread();
        checkEquals(Arrays.asList(takePurchasePosts()), List.of("0@main"),
            "only a count of 0 or more is posted");
        WingbeatActivity.takeCalls();
    }

    static void moneyReportIsLogged() {
        takeLogLines();
        WingbeatActivity.addMoney(5, 7);
        check(Arrays.asList(takeLogLines()).contains("_____5____7"), "addMoney logs both values");
    }

    // Host methods of the reference probe, called by bridgeDropsItsReferences through the bridge.
    // A string the bridge still holds a local reference to survives garbage collection.
    public static String freshText() {
        String text = new String("probe " + probes.size());
        probes.add(new WeakReference<>(text));
        return text;
    }

    public static void keepWeakly(String text) { probes.add(new WeakReference<>(text)); }

    public static String keepWeaklyAndAnswer(String text) {
        keepWeakly(text);
        return freshText();
    }

    public static void keepBothWeakly(String first, String second) {
        keepWeakly(first);
        keepWeakly(second);
    }

    public static boolean allProbesCollected() {
        System.gc();
        boolean collected = probes.stream().allMatch(probe -> probe.get() == null);
        probes.clear();
        return collected;
    }

    static void check(boolean condition, String what) {
        System.out.println((condition ? "ok   " : "FAIL ") + what);
        if (!condition) {
            failures++;
        }
    }

    static void checkEquals(Object actual, Object expected, String what) {
        boolean same = expected.equals(actual);
        check(same, what);
        if (!same) {
            System.out.println("     expected: " + expected);
            System.out.println("     actual:   " + actual);
        }
    }
}
