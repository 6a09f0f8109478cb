package org.wingbeat.harness;

import java.awt.image.BufferedImage;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.HashSet;
import java.util.List;
import java.util.Set;
import java.util.concurrent.atomic.AtomicReference;
import java.util.function.BooleanSupplier;
import java.util.stream.Stream;
import javax.imageio.ImageIO;
import org.wingbeat.game.HttpUtils;
import org.wingbeat.game.WingbeatActivity;
import org.wingbeat.game.WingbeatView;

/**
 * Runs the whole game inside the JVM as the app's Java part does: loads libwingbeat.so, starts
 * the game through WingbeatView, and drives it from the Java main thread, which becomes the
 * game's thread: the welcome, the loading screen, a run with taps, a trip to the background and
 * the store's purchase reports from threads of their own. Usage: GameHarness LIBWINGBEAT_SO
 * RESOURCE_ROOT WORK_DIR (WORK_DIR is emptied; the settings and the screenshot land there).
 * Exit code 0 when every check holds.
 */
public final class GameHarness {
    // Half the canvas, so the 640 x 1136 points are stretched onto fewer pixels.
    private static final int WIDTH_PX = 320;
    private static final int HEIGHT_PX = 568;
    // The wall clock at the start, seconds since the epoch: the same run on every machine.
    private static final double CLOCK_SEC = 1_800_000_000.0;
    // The loading screen waits for the image decoder's thread, which frames run as fast as they
    // can may outpace by any number of frames: its limit is wall time, not frames.
    private static final long MAX_SEC_TO_GAMEPLAY = 60;
    // The intro and the ready countdown take about 100 ticks.
    private static final int MAX_FRAMES_TO_FLIGHT = 600;
    private static final int STATE_PLAYING = 3;
    // One flap lifts the bird 135 points over 20 ticks; unflapped, it falls further than that.
    private static final int FLAP_TICKS = 20;
    private static final float FLAP_LIFT_AT_LEAST = 100;

    private static int failures = 0;

    /** A check whose failure leaves nothing sensible to check after it. */
    private static final class Abort extends RuntimeException {
        private static final long serialVersionUID = 1L;

        Abort(String what) { super(what); }
    }

    @SuppressWarnings("restricted") // loading the library under test is the point
    public static void main(String[] args) throws Exception {
        System.load(args[0]);
        Path resources = Path.of(args[1]);
        Path work = Path.of(args[2]);
        emptyFolder(work);
        Path dataDir = work.resolve("data");

        try {
            refusedBeforeTheStart();
            startsOnTheWelcome(resources, dataDir);
            welcomeAndLoadingLeadIntoGameplay();
            tapsFlapTheBird();
            nothingAdvancesInTheBackground();
            purchasesAreCreditedInTheNextFrameOnTheGamesThread();
            screenshotsShowTheFrame(work);
            stopKeepsTheSettings(dataDir);
        } catch (Abort abort) {
            failures++;
        }

        if (failures > 0) {
            System.out.println(failures + " check(s) failed");
            System.exit(1);
        }
        System.out.println("all checks passed");
    }

    static void refusedBeforeTheStart() {
        checkRefused(WingbeatView::nativeFrame, "a frame before the start is refused");
        check(!WingbeatView.nativeStart("", "", WIDTH_PX, HEIGHT_PX, CLOCK_SEC, false),
            "a start without a resource root or a data folder is refused");
    }

    static void startsOnTheWelcome(Path resources, Path dataDir) {
        WingbeatActivity.takeCalls();
        require(WingbeatView.nativeStart(
                    resources.toString(), dataDir.toString(), WIDTH_PX, HEIGHT_PX, CLOCK_SEC, false),
            "the game starts through the creation hook and the application's launch");
        checkEquals(
            WingbeatView.nativeSceneClass(), "StartScene", "the first scene is the welcome");
        checkEquals(WingbeatView.nativeTickCount(), 0L, "no tick ran during the start");
        checkEquals(WingbeatView.nativeGameState(), WingbeatView.NO_GAMEPLAY,
            "no gameplay layer on the welcome");
        check(Float.isNaN(WingbeatView.nativeBirdY()), "no bird on the welcome");
        check(WingbeatActivity.takeCalls().contains("loadConfig()"),
            "the launch read the host's share data through JNI");
        check(!WingbeatView.nativeStart(
                  resources.toString(), dataDir.toString(), WIDTH_PX, HEIGHT_PX, CLOCK_SEC, false),
            "the game starts only once");
    }

    static void welcomeAndLoadingLeadIntoGameplay() {
        List<String> scenes = new ArrayList<>();
        List<Integer> framesPerScene = new ArrayList<>();
        scenes.add(WingbeatView.nativeSceneClass());
        framesPerScene.add(0);
        long giveUpAt = System.nanoTime() + MAX_SEC_TO_GAMEPLAY * 1_000_000_000L;
        boolean reached = runFramesUntil(Integer.MAX_VALUE, () -> {
            String scene = WingbeatView.nativeSceneClass();
            if (!scene.equals(scenes.get(scenes.size() - 1))) {
                scenes.add(scene);
                framesPerScene.add(0);
            }
            int last = framesPerScene.size() - 1;
            framesPerScene.set(last, framesPerScene.get(last) + 1);
            return scene.equals("GameLayer") || System.nanoTime() > giveUpAt;
        }) && WingbeatView.nativeSceneClass().equals("GameLayer");
        checkEquals(scenes, List.of("StartScene", "GameLoading", "GameLayer"),
            "the welcome hands over to the loading screen, the loading screen to gameplay");
        require(reached, "gameplay within " + MAX_SEC_TO_GAMEPLAY + " s (frames per scene: "
            + framesPerScene + ")");
        check(framesPerScene.get(0) >= 60,
            "the welcome animation plays for a second or more (" + framesPerScene.get(0)
                + " frames)");
        check(WingbeatActivity.takeCalls().contains("showAd()"),
            "the gameplay layer asked the host for its ad");
        checkEquals(WingbeatView.nativeGameState(), 0, "a run opens with the HUD's intro");
    }

    static void tapsFlapTheBird() {
        List<Integer> states = new ArrayList<>();
        states.add(WingbeatView.nativeGameState());
        float[] lastY = {WingbeatView.nativeBirdY()};
        // Play has started and the ready climb is over: the bird is falling.
        boolean falling = runFramesUntil(MAX_FRAMES_TO_FLIGHT, () -> {
            int state = WingbeatView.nativeGameState();
            if (state != states.get(states.size() - 1)) {
                states.add(state);
            }
            float y = WingbeatView.nativeBirdY();
            boolean fell = state == STATE_PLAYING && y < lastY[0];
            lastY[0] = y;
            return fell;
        });
        checkEquals(states, List.of(0, 2, STATE_PLAYING),
            "the intro, the ready countdown, then play");
        require(falling, "the bird falls once play starts");

        float tappedAt = tap();
        float highest = tappedAt;
        for (int i = 0; i < FLAP_TICKS; i++) {
            WingbeatView.nativeFrame();
            highest = Math.max(highest, WingbeatView.nativeBirdY());
        }
        check(highest >= tappedAt + FLAP_LIFT_AT_LEAST,
            "a tap lifts the falling bird (from " + tappedAt + " to " + highest + ")");
        checkEquals(WingbeatView.nativeGameState(), STATE_PLAYING, "the bird is still flying");
        tap();  // keeps it in the air through the checks below
    }

    static void nothingAdvancesInTheBackground() throws InterruptedException {
        WingbeatView.nativePause();
        long ticks = WingbeatView.nativeTickCount();
        float birdY = WingbeatView.nativeBirdY();
        int continues = WingbeatView.nativeGameRemaining();
        reportPurchase("{\"itemCount\":2}");

        int framesRun = 0;
        for (int i = 0; i < 30; i++) {
            if (WingbeatView.nativeFrame()) {
                framesRun++;
            }
        }
        checkEquals(framesRun, 0, "no frame runs in the background");
        checkEquals(WingbeatView.nativeTickCount(), ticks, "the tick count stands still");
        checkEquals(WingbeatView.nativeBirdY(), birdY, "the bird stands still");
        checkEquals(WingbeatView.nativeGameRemaining(), continues,
            "a purchase reported in the background waits");

        WingbeatView.nativeResume();
        check(WingbeatView.nativeFrame(), "frames run again after the resume");
        checkEquals(WingbeatView.nativeTickCount(), ticks + 1, "one frame, one tick");
        checkEquals(WingbeatView.nativeGameRemaining(), continues + 2,
            "the waiting purchase is credited in the first frame back");
    }

    static void purchasesAreCreditedInTheNextFrameOnTheGamesThread() throws InterruptedException {
        int continues = WingbeatView.nativeGameRemaining();
        AtomicReference<String> refusal = reportPurchase("{\"itemCount\":3}");
        checkEquals(WingbeatView.nativeGameRemaining(), continues,
            "the store's report alone credits nothing");
        check(refusal.get() != null && refusal.get().contains("game's thread"),
            "the store's thread may not run a frame: " + refusal.get());
        check(WingbeatView.nativeFrame(), "the game's thread runs the next frame");
        checkEquals(WingbeatView.nativeGameRemaining(), continues + 3,
            "the next frame credits the 3 continues bought");
        WingbeatView.nativeFrame();
        checkEquals(WingbeatView.nativeGameRemaining(), continues + 3, "credited once");
    }

    static void screenshotsShowTheFrame(Path work) throws IOException {
        Path shot = work.resolve("gameplay.png");
        check(WingbeatView.nativeScreenshot(shot.toString()), "the screenshot is written");
        BufferedImage image = ImageIO.read(shot.toFile());
        require(image != null, "the screenshot is a PNG image");
        checkEquals(image.getWidth() + "x" + image.getHeight(), WIDTH_PX + "x" + HEIGHT_PX,
            "the screenshot has the view's size");
        Set<Integer> colours = new HashSet<>();
        for (int y = 0; y < image.getHeight(); y += 4) {
            for (int x = 0; x < image.getWidth(); x += 4) {
                colours.add(image.getRGB(x, y));
            }
        }
        check(colours.size() > 32, "the screenshot shows a drawn scene (" + colours.size()
            + " colours)");
        check(!WingbeatView.nativeScreenshot(work.resolve("missing/shot.png").toString()),
            "a screenshot into a missing folder fails");
    }

    static void stopKeepsTheSettings(Path dataDir) throws IOException {
        check(WingbeatView.nativeStop(), "the final flush reached the file");
        Path settings = dataDir.resolve("settings.db");
        check(Files.isRegularFile(settings) && Files.size(settings) > 0,
            "the settings store is on disk after the stop");
        checkRefused(WingbeatView::nativeFrame, "a frame after the stop is refused");
    }

    // A tap at the centre of the view, down in one frame and up in the next; returns the bird's
    // height when the finger went down.
    static float tap() {
        float y = WingbeatView.nativeBirdY();
        WingbeatView.nativeTouch(WingbeatView.TOUCH_DOWN, WIDTH_PX / 2f, HEIGHT_PX / 2f);
        WingbeatView.nativeFrame();
        WingbeatView.nativeTouch(WingbeatView.TOUCH_UP, WIDTH_PX / 2f, HEIGHT_PX / 2f);
        WingbeatView.nativeFrame();
        return y;
    }

    // The store reports `result` from a thread of its own, which also tries to run a frame;
    // returns the message that refused the frame (null when it was not refused).
    static AtomicReference<String> reportPurchase(String result) throws InterruptedException {
        AtomicReference<String> refusal = new AtomicReference<>();
        Thread store = new Thread(() -> {
            HttpUtils.callBuyItemRet(result);
            try {
                WingbeatView.nativeFrame();
            } catch (IllegalStateException refused) {
                refusal.set(refused.getMessage());
            }
        }, "wingbeat-store");
        store.start();
        store.join();
        return refusal;
    }

    // Runs frames until `done` holds after one, at most `maxFrames`; true when it held.
    static boolean runFramesUntil(int maxFrames, BooleanSupplier done) {
        for (int i = 0; i < maxFrames; i++) {
            if (!WingbeatView.nativeFrame()) {
                return false;
            }
            if (done.getAsBoolean()) {
                return true;
            }
        }
        return false;
    }

    static void emptyFolder(Path folder) throws IOException {
        if (Files.exists(folder)) {
            try (Stream<Path> paths = Files.walk(folder)) {
                for (Path path : paths.sorted(Comparator.reverseOrder()).toList()) {
                    Files.delete(path);
                }
            }
        }
        Files.createDirectories(folder);
    }

    static void checkRefused(Runnable call, String what) {
        try {
            call.run();
            check(false, what);
        } catch (IllegalStateException refused) {
            check(true, what);
        }
    }

    static void require(boolean condition, String what) {
        check(condition, what);
        if (!condition) {
            failures--;  // counted once, by main
            throw new Abort(what);
        }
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
