package org.wingbeat.harness;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.stream.Stream;
import javax.xml.parsers.DocumentBuilderFactory;
import org.w3c.dom.Element;
import org.wingbeat.game.WingbeatView;

/**
 * The game inside a JVM started under a decimal-comma locale (LC_ALL=de_DE.UTF-8): the JVM makes
 * the environment's locale the process's C locale at start-up, under which the C library reads
 * "0.5" as 0. The game must load the packaged content as anywhere else: every sprite sheet (their
 * offsets have fractions) without an error line, and the collision key points with their
 * fractions. Usage: LocaleHarness LIBWINGBEAT_HARNESS_SO RESOURCE_ROOT WORK_DIR (the library:
 * the product's natives with this harness's own).
 * Exit code 0 when every check holds.
 */
public final class LocaleHarness {
    private static final int WIDTH_PX = 320;
    private static final int HEIGHT_PX = 568;
    private static final double CLOCK_SEC = 1_800_000_000.0;
    // Every sheet of the game is loaded once the gameplay layer runs; the loading screen waits
    // for the image decoder's thread, so its limit is wall time.
    private static final long MAX_SEC_TO_GAMEPLAY = 60;

    private static int failures = 0;

    static native String processDecimalPoint();

    static native void keepErrorLines();

    static native String[] takeErrorLines();

    static native float[] keyPoints(String ccb, String node);

    @SuppressWarnings("restricted") // loading the library under test is the point
    public static void main(String[] args) throws Exception {
        System.load(args[0]);
        Path resources = Path.of(args[1]);
        Path dataDir = Path.of(args[2]).resolve("data");
        deleteFolder(dataDir);

        String point = processDecimalPoint();
        check(point.equals(","), "the JVM runs under a decimal-comma C locale (\"" + point + "\")");
        keepErrorLines();
        boolean started = WingbeatView.nativeStart(
            resources.toString(), dataDir.toString(), WIDTH_PX, HEIGHT_PX, CLOCK_SEC, false);
        check(started, "the game starts");
        if (started) {
            check(reachesGameplay(), "the welcome and the loading screen lead into gameplay");
            List<String> errors = Arrays.asList(takeErrorLines());
            check(errors.isEmpty(), "the content loads without an error line (" + errors.size()
                + " lines, the first: " + errors.subList(0, Math.min(3, errors.size())) + ")");
            keyPointsKeepTheirFractions(resources.resolve("spriteBuilder/xml/nodeinfo.xml"));
            WingbeatView.nativeStop();
        }

        if (failures > 0) {
            System.out.println(failures + " check(s) failed");
            System.exit(1);
        }
        System.out.println("all checks passed");
    }

    static boolean reachesGameplay() {
        long giveUpAt = System.nanoTime() + MAX_SEC_TO_GAMEPLAY * 1_000_000_000L;
        while (System.nanoTime() < giveUpAt) {
            if (!WingbeatView.nativeFrame()) {
                return false;
            }
            if (WingbeatView.nativeSceneClass().equals("GameLayer")) {
                return true;
            }
        }
        return false;
    }

    // The first node of the first scene file in the packaged key points, read here by Java's own
    // locale-free parser, against what the game holds.
    static void keyPointsKeepTheirFractions(Path nodeInfo) throws Exception {
        Element root = DocumentBuilderFactory.newInstance()
                           .newDocumentBuilder()
                           .parse(nodeInfo.toFile())
                           .getDocumentElement();
        Element ccb = (Element) root.getElementsByTagName("ccb").item(0);
        Element node = (Element) ccb.getElementsByTagName("node").item(0);
        List<Float> expected = new ArrayList<>();
        for (int i = 0; i < node.getChildNodes().getLength(); i++) {
            if (node.getChildNodes().item(i) instanceof Element p) {
                String[] xy = p.getTextContent().split(",");
                expected.add(Float.parseFloat(xy[0]));
                expected.add(Float.parseFloat(xy[1]));
            }
        }
        List<Float> actual = new ArrayList<>();
        for (float v : keyPoints(ccb.getAttribute("name"), node.getAttribute("name"))) {
            actual.add(v);
        }
        boolean fractions = expected.stream().anyMatch(v -> v != Math.floor(v));
        check(fractions, "the packaged key points have fractions to lose");
        check(actual.equals(expected), "the key points of " + ccb.getAttribute("name") + "/"
            + node.getAttribute("name") + " keep their fractions (first: "
            + actual.subList(0, Math.min(4, actual.size())) + ")");
    }

    static void deleteFolder(Path folder) throws Exception {
        if (!Files.exists(folder)) {
            return;
        }
        try (Stream<Path> paths = Files.walk(folder)) {
            for (Path path : paths.sorted((a, b) -> b.compareTo(a)).toList()) {
                Files.delete(path);
            }
        }
    }

    static void check(boolean condition, String what) {
        System.out.println((condition ? "ok   " : "FAIL ") + what);
        if (!condition) {
            failures++;
        }
    }
}
