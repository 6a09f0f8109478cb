package org.wingbeat.game;

import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.function.IntSupplier;
import java.util.function.LongSupplier;

/**
 * The host activity as a desktop stand-in: the static methods the game calls over JNI, each
 * noting its call (takeCalls) and answering a value the harness can set. The store runs every
 * order on a thread of its own and reports through HttpUtils.callBuyItemRet, as a real store's
 * call-back thread would.
 */
public final class WingbeatActivity {
    private static final List<String> calls = Collections.synchronizedList(new ArrayList<>());
    private static final List<Thread> storeThreads =
        Collections.synchronizedList(new ArrayList<>());

    private static volatile long inGameTimeSecs = 0;
    // Answers getInGameTimeSecs instead of inGameTimeSecs when set.
    private static volatile LongSupplier inGameClock = null;
    private static final String DEVICE_ID = "wingbeat-desktop";
    private static volatile boolean deviceIdFails = false;
    /** What the store answers to an order; null: the game's one product, bought. */
    private static volatile String purchaseResult = null;
    // Asks the player on the store's thread: the plays bought, 0 for no. Null: purchaseResult.
    private static volatile IntSupplier purchaseConfirmation = null;

    private WingbeatActivity() {}

    /** The game's money report: logged by the library, nothing else. */
    public static native void addMoney(int first, int second);

    public static void requestUrl(String url) { note("requestUrl(" + url + ")"); }

    public static void addScore(int score) { note("addScore(" + score + ")"); }

    public static void showLeaderboard() { note("showLeaderboard()"); }

    /** Seconds the game has been running; the game keeps the low 32 bits. */
    public static long getInGameTimeSecs() {
        note("getInGameTimeSecs()");
        final LongSupplier clock = inGameClock;
        return clock != null ? clock.getAsLong() : inGameTimeSecs;
    }

    /** The plays the game's one product grants, as the library defines it. */
    public static native int productPlays();

    /** Starts a purchase; its result arrives later from the store's own thread. */
    public static void createProductOrder() {
        note("createProductOrder()");
        final String set = purchaseResult;
        final String result = set != null ? set : "{\"itemCount\":" + productPlays() + "}";
        final IntSupplier confirmation = purchaseConfirmation;
        Thread store = new Thread(() -> HttpUtils.callBuyItemRet(confirmation == null
            ? result
            : "{\"itemCount\":" + confirmation.getAsInt() + "}"), "wingbeat-store");
        storeThreads.add(store);
        store.start();
    }

    public static boolean isCanShowCbAd() {
        note("isCanShowCbAd()");
        return true;
    }

    public static void showFullAd() { note("showFullAd()"); }

    public static void showCbAd() { note("showCbAd()"); }

    public static void onBuyPressed(int item) { note("onBuyPressed(" + item + ")"); }

    /** The device id; throws when told to fail, as a host without the permission would. */
    public static String getDeviceId() {
        note("getDeviceId()");
        if (deviceIdFails) {
            throw new IllegalStateException("device id unavailable");
        }
        return DEVICE_ID;
    }

    public static void showTipDialog(String title, String message) {
        note("showTipDialog(" + title + "|" + message + ")");
    }

    /** The calls noted since the last take, oldest first. */
    public static List<String> takeCalls() {
        synchronized (calls) {
            List<String> taken = new ArrayList<>(calls);
            calls.clear();
            return taken;
        }
    }

    public static void setInGameTimeSecs(long seconds) { inGameTimeSecs = seconds; }

    /** From now on getInGameTimeSecs asks `clock` (null: the value set last). */
    public static void setInGameClock(LongSupplier clock) { inGameClock = clock; }

    public static void setDeviceIdFails(boolean fails) { deviceIdFails = fails; }

    /** The store's answer to every later order; null: the game's product, bought. */
    public static void setPurchaseResult(String result) { purchaseResult = result; }

    /** From now on the store asks `confirmation` on its thread how many plays were bought. */
    public static void setPurchaseConfirmation(IntSupplier confirmation) {
        purchaseConfirmation = confirmation;
    }

    /** Waits until every store thread started so far has reported. */
    public static void awaitPurchases() throws InterruptedException {
        List<Thread> started;
        synchronized (storeThreads) {
            started = new ArrayList<>(storeThreads);
            storeThreads.clear();
        }
        for (Thread store : started) {
            store.join();
        }
    }

    static void note(String call) { calls.add(call); }
}
