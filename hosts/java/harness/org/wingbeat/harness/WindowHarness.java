package org.wingbeat.harness;

import java.awt.Component;
import java.awt.Container;
import java.awt.Frame;
import java.awt.Point;
import java.awt.Rectangle;
import java.awt.Robot;
import java.awt.Window;
import java.awt.event.InputEvent;
import java.awt.event.KeyEvent;
import java.awt.event.WindowEvent;
import java.awt.image.BufferedImage;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.concurrent.atomic.AtomicReference;
import java.util.function.DoublePredicate;
import java.util.function.Supplier;
import javax.imageio.ImageIO;
import javax.swing.JButton;
import javax.swing.JDialog;
import javax.swing.SwingUtilities;
import org.wingbeat.game.WingbeatActivity;
import org.wingbeat.game.WingbeatWindow;

/**
 * The Java host's own window, as a player meets it under a display (Xvfb): the host runs from
 * its main class on this JVM's main thread, while a driver thread looks at the screen. Checks
 * that the settings land in $HOME/.local/share/wingbeat-java (the environment's HOME, as the
 * native game reads it), that the store's dialog pauses the game with the pause view over it,
 * and that answering it lets the game go on without a click on the window; that Esc pauses and
 * a click resumes, as in the desktop window. Then it closes the
 * window: the host's final flush and exit code 0. The screen while the dialog is open is kept as
 * pause-view.png beside the data folder. Usage: WindowHarness LIBWINGBEAT_SO
 * RESOURCE_ROOT. Any failure ends the JVM with code 1.
 */
public final class WindowHarness {
    private static final String TITLE = "Wingbeat (Java host)";
    private static final long PATIENCE_MS = 20_000;
    // The pause view's veil is black at about two thirds: the paused picture is far darker.
    private static final double PAUSED_AT_MOST = 0.6;
    // Back to the running picture's brightness, give or take the animation.
    private static final double RESUMED_AT_LEAST = 0.8;

    private static int failures = 0;

    private WindowHarness() {}

    public static void main(String[] args) throws Exception {
        Path data = Path.of(System.getenv("HOME"), ".local", "share", "wingbeat-java");
        Thread driver = new Thread(() -> drive(data), "window-harness");
        driver.setDaemon(true);
        driver.start();
        WingbeatWindow.main(new String[] {"--library", args[0], "--resources", args[1]});
    }

    private static void drive(Path data) {
        try {
            Frame frame = await("the window", () -> {
                for (Frame shown : Frame.getFrames()) {
                    if (shown.isShowing() && TITLE.equals(shown.getTitle())) {
                        return shown;
                    }
                }
                return null;
            });
            Robot robot = new Robot();
            Thread.sleep(1500);
            Rectangle picture = onEventThread(() -> {
                Container content = ((javax.swing.JFrame) frame).getContentPane();
                Point at = content.getLocationOnScreen();
                return new Rectangle(at.x, at.y, content.getWidth(), content.getHeight());
            });
            // Its top quarter, clear of the dialog centred over it.
            Rectangle canvas =
                new Rectangle(picture.x, picture.y, picture.width, picture.height / 4);
            double running = brightness(robot.createScreenCapture(canvas));
            check(Files.isRegularFile(data.resolve("settings.db")),
                "the store is in " + data + ", under the environment's HOME");

            WingbeatActivity.createProductOrder();
            JDialog dialog = await("the store's dialog", () -> {
                for (Window shown : Window.getWindows()) {
                    if (shown instanceof JDialog asked && shown.isShowing()) {
                        return asked;
                    }
                }
                return null;
            });
            Thread.sleep(500);
            double paused = brightness(robot.createScreenCapture(canvas));
            // Kept beside the settings, for a person to look at.
            ImageIO.write(robot.createScreenCapture(picture), "png",
                data.resolveSibling("pause-view.png").toFile());
            System.out.printf("brightness of the picture's top: %.1f running, %.1f paused%n",
                running, paused);
            check(paused < running * PAUSED_AT_MOST, "the pause view shows while the dialog is open");

            JButton ok = onEventThread(() -> findButton(dialog, "OK"));
            check(ok != null, "the dialog has an OK button");
            if (ok != null) {
                SwingUtilities.invokeAndWait(ok::doClick);
            }
            WingbeatActivity.awaitPurchases();
            check(awaitBrightness(robot, canvas, b -> b >= running * RESUMED_AT_LEAST),
                "the pause view goes once the dialog is answered");
            BufferedImage before = robot.createScreenCapture(picture);
            Thread.sleep(500);
            check(!samePixels(before, robot.createScreenCapture(picture)),
                "the game runs again without a click on the window");

            // Esc pauses as in the desktop window; a click on the picture lets the game go on.
            robot.keyPress(KeyEvent.VK_ESCAPE);
            robot.keyRelease(KeyEvent.VK_ESCAPE);
            check(awaitBrightness(robot, canvas, b -> b < running * PAUSED_AT_MOST),
                "Esc pauses with the pause view");
            robot.mouseMove(picture.x + picture.width / 2, picture.y + picture.height / 2);
            robot.mousePress(InputEvent.BUTTON1_DOWN_MASK);
            robot.mouseRelease(InputEvent.BUTTON1_DOWN_MASK);
            check(awaitBrightness(robot, canvas, b -> b >= running * RESUMED_AT_LEAST),
                "a click lets the game go on");

            if (failures > 0) {
                System.out.println(failures + " check(s) failed");
                Runtime.getRuntime().halt(1);
            }
            System.out.println("all checks passed");
            SwingUtilities.invokeLater(
                () -> frame.dispatchEvent(new WindowEvent(frame, WindowEvent.WINDOW_CLOSING)));
        } catch (Throwable t) {
            System.out.println("FAIL " + t);
            t.printStackTrace(System.out);
            Runtime.getRuntime().halt(1);
        }
    }

    private static void check(boolean holds, String what) {
        if (!holds) {
            failures++;
            System.out.println("FAIL " + what);
        }
    }

    // Waits until the brightness of the screen's `area` holds `test`; false past PATIENCE_MS.
    private static boolean awaitBrightness(Robot robot, Rectangle area, DoublePredicate test)
        throws InterruptedException {
        long until = System.currentTimeMillis() + PATIENCE_MS;
        while (!test.test(brightness(robot.createScreenCapture(area)))) {
            if (System.currentTimeMillis() > until) {
                return false;
            }
            Thread.sleep(50);
        }
        return true;
    }

    private static <T> T await(String what, Supplier<T> find) throws Exception {
        long until = System.currentTimeMillis() + PATIENCE_MS;
        while (System.currentTimeMillis() < until) {
            T found = onEventThread(find::get);
            if (found != null) {
                return found;
            }
            Thread.sleep(50);
        }
        throw new IllegalStateException(what + " did not show within " + PATIENCE_MS + " ms");
    }

    private static <T> T onEventThread(Supplier<T> work) throws Exception {
        AtomicReference<T> result = new AtomicReference<>();
        SwingUtilities.invokeAndWait(() -> result.set(work.get()));
        return result.get();
    }

    private static JButton findButton(Container in, String text) {
        for (Component child : in.getComponents()) {
            if (child instanceof JButton button && text.equals(button.getText())) {
                return button;
            }
            if (child instanceof Container inner) {
                JButton found = findButton(inner, text);
                if (found != null) {
                    return found;
                }
            }
        }
        return null;
    }

    // The mean of the red, green and blue channels over the picture, 0 to 255.
    private static double brightness(BufferedImage picture) {
        long sum = 0;
        for (int y = 0; y < picture.getHeight(); y++) {
            for (int x = 0; x < picture.getWidth(); x++) {
                int rgb = picture.getRGB(x, y);
                sum += ((rgb >> 16) & 0xff) + ((rgb >> 8) & 0xff) + (rgb & 0xff);
            }
        }
        return sum / (3.0 * picture.getWidth() * picture.getHeight());
    }

    private static boolean samePixels(BufferedImage a, BufferedImage b) {
        for (int y = 0; y < a.getHeight(); y++) {
            for (int x = 0; x < a.getWidth(); x++) {
                if (a.getRGB(x, y) != b.getRGB(x, y)) {
                    return false;
                }
            }
        }
        return true;
    }
}
