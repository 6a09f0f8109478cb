package org.wingbeat.game;

/**
 * The game's surface as the app's Java part sees it: the natives that start the game inside
 * libwingbeat.so and drive it one frame at a time.
 *
 * <p>The thread that calls nativeStart becomes the game's thread (on a phone, the rendering
 * thread). Every other native must be called on it; a call from any other thread, or before the
 * start, throws IllegalStateException and changes nothing. Only the store's purchase report
 * (HttpUtils.callBuyItemRet) may come from any thread: the game credits it in its next frame.
 *
 * <p>The game draws into an offscreen image of the size given at the start, with the 640 x 1136
 * point canvas stretched to it on both axes; touches are in pixels of that image, origin top
 * left, y down. Sound is silent.
 */
public final class WingbeatView {
    /** nativeTouch phases: a finger went down, moved, went up, or the system took it away. */
    public static final int TOUCH_DOWN = 0;
    public static final int TOUCH_MOVE = 1;
    public static final int TOUCH_UP = 2;
    public static final int TOUCH_CANCEL = 3;

    /** nativeGameState without a running gameplay layer. */
    public static final int NO_GAMEPLAY = -1;

    private WingbeatView() {}

    /**
     * Starts the game once per process: resourceRoot is the packaged tree (the folder holding
     * "spriteBuilder"), dataDir the folder of the settings store (created when missing; an empty
     * folder is a fresh installation), widthPx x heightPx the image the game draws. With
     * clockSec above 0 the game's wall clock starts at that many seconds since the epoch and
     * moves 1/60 s per nativeFrame call, paused or not; otherwise it is the system clock.
     * A scripted game runs the same frames on every machine (each frame waits for the image
     * decoder) and records what happens for nativeTraceLine. Calls the library's creation hook,
     * then the application's launch; the first scene is running when this returns true. False
     * (with one log line) when the store cannot be opened, the renderer cannot be made, the
     * launch fails, or the game was started before.
     */
    public static native boolean nativeStart(String resourceRoot, String dataDir, int widthPx,
        int heightPx, double clockSec, boolean scripted);

    /**
     * The user's data folder by the native game's rules, the folder the game's own data folder
     * lies in: $XDG_DATA_HOME when it holds an absolute path, otherwise $HOME/.local/share (the
     * environment's HOME, not Java's user.home); empty when neither is set. Any thread, any time.
     */
    public static native String nativeDataHome();

    /**
     * Names the game server (for example "http://127.0.0.1:8765") that every request the game
     * makes goes to, keeping its path and query; call it before nativeStart. Without it no
     * request leaves the process. False after the start.
     */
    public static native boolean nativeUseServer(String origin);

    /** One engine tick and its drawing. False when no tick ran: the game is in the background. */
    public static native boolean nativeFrame();

    /** Queues one touch phase for the next frame; x and y in pixels of the image. */
    public static native void nativeTouch(int phase, float xPx, float yPx);

    /** The app went to the background: the game stands still and its settings reach the file. */
    public static native void nativePause();

    /** The app is coming back: frames run again. */
    public static native void nativeResume();

    /**
     * While the game is paused (nativePause), draws its standing picture with the pause view
     * over it, the same view the desktop window shows, as the last frame; nativeCopyFrame then
     * hands it over. False when the game is not paused.
     */
    public static native boolean nativeDrawPauseView();

    /** Writes the last frame drawn as a PNG file at path. False when it cannot be written. */
    public static native boolean nativeScreenshot(String path);

    /**
     * Copies the last frame drawn into argbPixels (widthPx x heightPx values, rows top to
     * bottom, 0xAARRGGBB), as a view shows it. False when the array has another size.
     */
    public static native boolean nativeCopyFrame(int[] argbPixels);

    /**
     * The host is quitting: flushes and closes the settings store. True when every setting
     * reached the file. Later frames are refused.
     */
    public static native boolean nativeStop();

    /**
     * The trace line of the last frame, one JSON object (the headless runner's trace format),
     * with the events recorded since the last line; they are recorded only in a scripted game.
     */
    public static native String nativeTraceLine();

    /**
     * The centre of the topmost shown control button of that name (its command string), in
     * pixels of the image as {x, y}; null when none is shown.
     */
    public static native float[] nativeButtonCentre(String name);

    /** Moves a scripted clock by that many seconds (negative: back); nothing otherwise. */
    public static native void nativeMoveClock(double seconds);

    /** The game's wall clock, seconds since the epoch: the scripted one, or the system's. */
    public static native double nativeWallClockSec();

    /** The class of the running scene's main layer ("StartScene", "GameLoading", "GameLayer"). */
    public static native String nativeSceneClass();

    /** Ticks the engine has run since the start. */
    public static native long nativeTickCount();

    /** The continues the player has left. */
    public static native int nativeGameRemaining();

    /** The running gameplay layer's state (0 intro ... 4 falling), or NO_GAMEPLAY. */
    public static native int nativeGameState();

    /** The bird's height in design points (0 at the bottom), or NaN without a gameplay layer. */
    public static native float nativeBirdY();
}
