package org.wingbeat.harness;

import java.io.IOException;
import java.io.Writer;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import org.wingbeat.game.HttpUtils;
import org.wingbeat.game.WingbeatActivity;
import org.wingbeat.game.WingbeatView;

/**
 * Plays a timed input script (the headless runner's format) through WingbeatView from the Java
 * main thread, as the app's Java part would be driven, and writes the game's trace line of
 * every frame. The whole trace must hash to the pinned value: the same script gives the same
 * trace in the JVM as in the desktop's headless runner and window. Purchases come from store
 * threads of their own; each frame waits for the ones started, so they reach the game in the
 * same frame on every machine. Usage: FlowTrace LIBWINGBEAT_SO RESOURCE_ROOT SCRIPT TICKS
 * CLOCK_SEC PINNED_HASH_FILE WORK_DIR. Exit code 0 when the hashes agree.
 */
public final class FlowTrace {
    // Half the canvas: 0.5 pixels a point on both axes, which maps points to pixels and back
    // exactly.
    private static final int WIDTH_PX = 320;
    private static final int HEIGHT_PX = 568;
    private static final float CANVAS_HEIGHT_PT = 1136;
    private static final float PIXELS_PER_POINT = 0.5f;

    private FlowTrace() {}

    /** One line of the script. */
    private record Event(long tick, String verb, String argument, int line) {}

    @SuppressWarnings("restricted") // loading the library under test is the point
    public static void main(String[] args) throws Exception {
        System.load(args[0]);
        Path resources = Path.of(args[1]);
        Path script = Path.of(args[2]);
        long ticks = Long.parseLong(args[3]);
        double clockSec = Double.parseDouble(args[4]);
        String pinned = Files.readString(Path.of(args[5])).trim();
        Path work = Path.of(args[6]);
        GameHarness.emptyFolder(work);

        List<Event> events = read(script);
        if (!WingbeatView.nativeStart(resources.toString(), work.resolve("data").toString(),
                WIDTH_PX, HEIGHT_PX, clockSec, true)) {
            fail("the game did not start");
        }
        Path trace = work.resolve("trace.jsonl");
        try (Writer out = Files.newBufferedWriter(trace, StandardCharsets.UTF_8)) {
            play(events, ticks, clockSec, out);
        }
        if (!WingbeatView.nativeStop()) {
            fail("the final flush did not reach the file");
        }
        librariesLoadedWithoutAServer();
        String hash = fnv1a64Hex(Files.readAllBytes(trace));
        if (!hash.equals(pinned)) {
            fail("the trace hashes to " + hash + ", the pinned flow to " + pinned + " (" + trace
                + ")");
        }
        System.out.println("the JVM's trace is the pinned one: " + hash);
    }

    // A run that names no server (no nativeUseServer) sends no request, so libcurl, which the
    // game loads only to send one, is not in the process.
    private static void librariesLoadedWithoutAServer() throws IOException {
        String maps = Files.readString(Path.of("/proc/self/maps"));
        if (!maps.contains("libwingbeat")) {
            fail("/proc/self/maps does not list the game's library");
        }
        if (maps.contains("libcurl")) {
            fail("libcurl is loaded, though the run names no server");
        }
    }

    private static void play(List<Event> events, long ticks, double clockSec, Writer out)
        throws IOException, InterruptedException {
        List<float[]> releasesDue = new ArrayList<>();
        // The stand-in's in-game time is the desktop host's: whole seconds of the game's clock
        // since the start, read when the game asks (on its thread, inside a frame).
        WingbeatActivity.setInGameClock(
            () -> (long) Math.floor(WingbeatView.nativeWallClockSec() - clockSec));
        int next = 0;
        for (long tick = 0; tick < ticks; tick++) {
            for (float[] at : releasesDue) {
                WingbeatView.nativeTouch(WingbeatView.TOUCH_UP, at[0], at[1]);
            }
            releasesDue.clear();
            for (; next < events.size() && events.get(next).tick() <= tick; next++) {
                deliver(events.get(next), releasesDue);
            }
            // Orders the game placed in the last frame, and the script's own reports.
            WingbeatActivity.awaitPurchases();
            WingbeatView.nativeFrame();
            out.write(WingbeatView.nativeTraceLine());
            out.write('\n');
        }
    }

    // Hands one event to the game.
    private static void deliver(Event event, List<float[]> releasesDue)
        throws InterruptedException {
        switch (event.verb()) {
            case "down", "move", "up", "tap" -> {
                String[] xy = event.argument().trim().split("\\s+");
                float[] at = toPixels(Float.parseFloat(xy[0]), Float.parseFloat(xy[1]));
                int phase = switch (event.verb()) {
                    case "move" -> WingbeatView.TOUCH_MOVE;
                    case "up" -> WingbeatView.TOUCH_UP;
                    default -> WingbeatView.TOUCH_DOWN;
                };
                WingbeatView.nativeTouch(phase, at[0], at[1]);
                if (event.verb().equals("tap")) {
                    releasesDue.add(at);
                }
            }
            case "press" -> {
                float[] at = WingbeatView.nativeButtonCentre(event.argument().trim());
                if (at == null) {
                    fail("line " + event.line() + ": no shown control button named "
                        + event.argument().trim());
                }
                WingbeatView.nativeTouch(WingbeatView.TOUCH_DOWN, at[0], at[1]);
                releasesDue.add(at);
            }
            case "purchase" -> {
                String json = event.argument().trim();
                Thread store = new Thread(() -> HttpUtils.callBuyItemRet(json), "wingbeat-store");
                store.start();
                store.join();
            }
            case "background" -> WingbeatView.nativePause();
            case "foreground" -> WingbeatView.nativeResume();
            case "clock" ->
                WingbeatView.nativeMoveClock(Double.parseDouble(event.argument().trim()));
            default -> fail("line " + event.line() + ": no event '" + event.verb() + "'");
        }
    }

    private static float[] toPixels(float xPt, float yPt) {
        return new float[] {xPt * PIXELS_PER_POINT, (CANVAS_HEIGHT_PT - yPt) * PIXELS_PER_POINT};
    }

    // The script's events in tick order (stable), without comments: a '#' at the start of a
    // line or after a blank, outside double quotes.
    private static List<Event> read(Path script) throws IOException {
        List<Event> events = new ArrayList<>();
        List<String> lines = Files.readAllLines(script, StandardCharsets.UTF_8);
        for (int i = 0; i < lines.size(); i++) {
            String text = withoutComment(lines.get(i)).trim();
            if (text.isEmpty()) {
                continue;
            }
            String[] parts = text.split("\\s+", 3);
            if (parts.length < 2) {
                fail(script + ":" + (i + 1) + ": expected TICK EVENT");
            }
            events.add(new Event(Long.parseLong(parts[0]), parts[1],
                parts.length > 2 ? parts[2] : "", i + 1));
        }
        events.sort((a, b) -> Long.compare(a.tick(), b.tick()));
        return events;
    }

    private static String withoutComment(String line) {
        boolean quoted = false;
        for (int i = 0; i < line.length(); i++) {
            char c = line.charAt(i);
            if (c == '"' && (i == 0 || line.charAt(i - 1) != '\\')) {
                quoted = !quoted;
            }
            if (c == '#' && !quoted && (i == 0 || Character.isWhitespace(line.charAt(i - 1)))) {
                return line.substring(0, i);
            }
        }
        return line;
    }

    // FNV-1a, 64 bits, as 16 lower-case hex digits (the pinned hash's form).
    static String fnv1a64Hex(byte[] bytes) {
        long hash = 0xcbf29ce484222325L;
        for (byte b : bytes) {
            hash ^= b & 0xff;
            hash *= 0x100000001b3L;
        }
        return String.format("%016x", hash);
    }

    private static void fail(String why) {
        System.out.println("FAIL " + why);
        System.exit(1);
    }
}
