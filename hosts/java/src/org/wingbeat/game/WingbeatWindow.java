package org.wingbeat.game;

import java.awt.Dimension;
import java.awt.Graphics;
import java.awt.Graphics2D;
import java.awt.RenderingHints;
import java.awt.event.KeyAdapter;
import java.awt.event.KeyEvent;
import java.awt.event.MouseAdapter;
import java.awt.event.MouseEvent;
import java.awt.event.WindowAdapter;
import java.awt.event.WindowEvent;
import java.awt.image.BufferedImage;
import java.io.IOException;
import java.io.InputStream;
import java.lang.reflect.InvocationTargetException;
import java.nio.file.Path;
import java.util.Properties;
import java.util.concurrent.ConcurrentLinkedQueue;
import javax.swing.JFrame;
import javax.swing.JOptionPane;
import javax.swing.JPanel;
import javax.swing.SwingUtilities;
import javax.swing.WindowConstants;

/**
 * The game in a desktop window of the Java host, played by a person: `java -jar
 * wingbeat-host.jar [--data-dir DIR] [--resources DIR] [--library FILE]`.
 *
 * <p>It drives the library exactly as the phone's activity does, through WingbeatView's natives:
 * a game thread of its own (the phone's rendering thread) starts the game and runs one frame per
 * 1/60 s, copies each frame into the window, and hands over the mouse (a finger), the space bar
 * (a tap at the centre) and the window's focus (background and foreground). Purchases go to the
 * host's store, whose thread asks the player and reports through HttpUtils.callBuyItemRet.
 * Closing the window stops the game with its final flush.
 */
public final class WingbeatWindow {
    // The image the game draws: the canvas's 640:1136 shape, 720 pixels high.
    private static final int WIDTH_PX = 406;
    private static final int HEIGHT_PX = 720;
    private static final long FRAME_NANOS = 1_000_000_000L / 60;
    // Frames run back to back at most when the loop falls behind, before it starts afresh.
    private static final int MAX_CATCH_UP_FRAMES = 5;
    // What the build wrote beside these classes: where it put the library and the packaged tree.
    private static final String BUILD_PROPERTIES = "wingbeat-host.properties";

    /** One thing the window asks of the game, handed from the event thread to the game's. */
    private record Input(int kind, float xPx, float yPx) {}

    private static final int INPUT_TOUCH_DOWN = WingbeatView.TOUCH_DOWN;
    private static final int INPUT_TOUCH_MOVE = WingbeatView.TOUCH_MOVE;
    private static final int INPUT_TOUCH_UP = WingbeatView.TOUCH_UP;
    private static final int INPUT_PAUSE = 100;
    private static final int INPUT_RESUME = 101;
    private static final int INPUT_QUIT = 102;

    private final ConcurrentLinkedQueue<Input> inputs = new ConcurrentLinkedQueue<>();
    // Written by the game's thread, painted by the event thread, under the image's lock.
    private final BufferedImage shown =
        new BufferedImage(WIDTH_PX, HEIGHT_PX, BufferedImage.TYPE_INT_ARGB);
    private final int[] frame = new int[WIDTH_PX * HEIGHT_PX];
    private JPanel canvas;

    private WingbeatWindow() {}

    @SuppressWarnings("restricted") // the library is the game
    public static void main(String[] args) throws Exception {
        Properties build = new Properties();
        try (InputStream in = WingbeatWindow.class.getResourceAsStream(BUILD_PROPERTIES)) {
            if (in != null) {
                build.load(in);
            }
        }
        String library = build.getProperty("library", "");
        String resources = build.getProperty("resources", "");
        String dataDir = defaultDataDir();
        String server = "";
        for (int i = 0; i < args.length; i++) {
            String value = i + 1 < args.length ? args[i + 1] : null;
            switch (args[i]) {
                case "--library" -> library = value;
                case "--resources" -> resources = value;
                case "--data-dir" -> dataDir = value;
                case "--server" -> server = value;
                default -> usage("unknown option " + args[i]);
            }
            if (value == null) {
                usage(args[i] + ": a value is missing");
            }
            i++;
        }
        if (library.isEmpty() || resources.isEmpty()) {
            usage("the library and the packaged tree are needed (--library, --resources)");
        }
        System.load(library);
        if (server != null && !server.isEmpty()) {
            WingbeatView.nativeUseServer(server);
        }
        WingbeatWindow game = new WingbeatWindow();
        SwingUtilities.invokeAndWait(game::openWindow);
        game.runGame(resources, dataDir);
    }

    private static void usage(String problem) {
        System.err.println("wingbeat-host: " + problem);
        System.err.println("usage: java -jar wingbeat-host.jar"
            + " [--data-dir DIR] [--resources DIR] [--library FILE] [--server URL]");
        System.exit(2);
    }

    // The settings of the Java host live apart from the desktop game's.
    private static String defaultDataDir() {
        String xdg = System.getenv("XDG_DATA_HOME");
        Path base = xdg != null && xdg.startsWith("/")
            ? Path.of(xdg)
            : Path.of(System.getProperty("user.home"), ".local", "share");
        return base.resolve("wingbeat-java").toString();
    }

    // On the event thread.
    private void openWindow() {
        canvas = new JPanel() {
            private static final long serialVersionUID = 1L;

            @Override
            protected void paintComponent(Graphics g) {
                super.paintComponent(g);
                Graphics2D g2 = (Graphics2D) g;
                g2.setRenderingHint(
                    RenderingHints.KEY_INTERPOLATION, RenderingHints.VALUE_INTERPOLATION_BILINEAR);
                synchronized (shown) {
                    g2.drawImage(shown, 0, 0, getWidth(), getHeight(), null);
                }
            }
        };
        canvas.setPreferredSize(new Dimension(WIDTH_PX, HEIGHT_PX));
        MouseAdapter mouse = new MouseAdapter() {
            @Override
            public void mousePressed(MouseEvent e) {
                if (SwingUtilities.isLeftMouseButton(e)) {
                    touch(INPUT_TOUCH_DOWN, e);
                }
            }

            @Override
            public void mouseDragged(MouseEvent e) {
                if (SwingUtilities.isLeftMouseButton(e)) {
                    touch(INPUT_TOUCH_MOVE, e);
                }
            }

            @Override
            public void mouseReleased(MouseEvent e) {
                if (SwingUtilities.isLeftMouseButton(e)) {
                    touch(INPUT_TOUCH_UP, e);
                }
            }
        };
        canvas.addMouseListener(mouse);
        canvas.addMouseMotionListener(mouse);

        JFrame window = new JFrame("Wingbeat (Java host)");
        window.setDefaultCloseOperation(WindowConstants.DO_NOTHING_ON_CLOSE);
        window.addWindowListener(new WindowAdapter() {
            @Override
            public void windowActivated(WindowEvent e) {
                inputs.add(new Input(INPUT_RESUME, 0, 0));
            }

            @Override
            public void windowDeactivated(WindowEvent e) {
                inputs.add(new Input(INPUT_PAUSE, 0, 0));
            }

            @Override
            public void windowClosing(WindowEvent e) { inputs.add(new Input(INPUT_QUIT, 0, 0)); }
        });
        window.addKeyListener(new KeyAdapter() {
            private boolean spaceDown = false;

            @Override
            public void keyPressed(KeyEvent e) {
                if (e.getKeyCode() == KeyEvent.VK_SPACE && !spaceDown) {
                    spaceDown = true;
                    inputs.add(new Input(INPUT_TOUCH_DOWN, WIDTH_PX / 2f, HEIGHT_PX / 2f));
                }
            }

            @Override
            public void keyReleased(KeyEvent e) {
                if (e.getKeyCode() == KeyEvent.VK_SPACE) {
                    spaceDown = false;
                    inputs.add(new Input(INPUT_TOUCH_UP, WIDTH_PX / 2f, HEIGHT_PX / 2f));
                }
            }
        });
        window.add(canvas);
        window.pack();
        window.setLocationRelativeTo(null);
        window.setVisible(true);
        WingbeatActivity.setPurchaseConfirmation(WingbeatWindow::askToBuy);
    }

    // A window position as a pixel of the game's image (the window may have been resized).
    private void touch(int phase, MouseEvent e) {
        float xPx = e.getX() * (float) WIDTH_PX / Math.max(1, canvas.getWidth());
        float yPx = e.getY() * (float) HEIGHT_PX / Math.max(1, canvas.getHeight());
        inputs.add(new Input(phase, xPx, yPx));
    }

    // On the store's thread: the player answers in a dialog; the plays bought, 0 for no.
    private static int askToBuy() {
        int[] answer = {0};
        int plays = WingbeatActivity.productPlays();
        try {
            SwingUtilities.invokeAndWait(() -> {
                int choice = JOptionPane.showConfirmDialog(null,
                    "Buy " + plays + " more plays? (a sandbox: nothing is charged)",
                    "Wingbeat store", JOptionPane.OK_CANCEL_OPTION);
                answer[0] = choice == JOptionPane.OK_OPTION ? plays : 0;
            });
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        } catch (InvocationTargetException e) {
            return 0;
        }
        return answer[0];
    }

    // On the thread that called main: the game's thread from the start on.
    private void runGame(String resources, String dataDir) throws IOException {
        if (!WingbeatView.nativeStart(resources, dataDir, WIDTH_PX, HEIGHT_PX, 0, false)) {
            System.err.println("wingbeat-host: the game did not start (see the log above)");
            System.exit(1);
        }
        long nextFrameAt = System.nanoTime();
        boolean quit = false;
        while (!quit) {
            quit = deliverInputs();
            int frames = 0;
            boolean drew = false;
            while (!quit && System.nanoTime() >= nextFrameAt && frames < MAX_CATCH_UP_FRAMES) {
                drew |= WingbeatView.nativeFrame();
                nextFrameAt += FRAME_NANOS;
                frames++;
            }
            if (frames == MAX_CATCH_UP_FRAMES) {
                nextFrameAt = System.nanoTime() + FRAME_NANOS;
            }
            if (drew) {
                show();
            }
            long waitNanos = nextFrameAt - System.nanoTime();
            if (waitNanos > 0) {
                try {
                    Thread.sleep(waitNanos / 1_000_000, (int) (waitNanos % 1_000_000));
                } catch (InterruptedException e) {
                    quit = true;
                }
            }
        }
        if (!WingbeatView.nativeStop()) {
            System.err.println("wingbeat-host: the settings could not be written in " + dataDir);
            System.exit(1);
        }
        System.exit(0);
    }

    // Hands the window's inputs to the game; true when the window was closed.
    private boolean deliverInputs() {
        for (Input input; (input = inputs.poll()) != null;) {
            switch (input.kind()) {
                case INPUT_PAUSE -> WingbeatView.nativePause();
                case INPUT_RESUME -> WingbeatView.nativeResume();
                case INPUT_QUIT -> {
                    return true;
                }
                default -> WingbeatView.nativeTouch(input.kind(), input.xPx(), input.yPx());
            }
        }
        return false;
    }

    private void show() {
        if (!WingbeatView.nativeCopyFrame(frame)) {
            return;
        }
        synchronized (shown) {
            shown.setRGB(0, 0, WIDTH_PX, HEIGHT_PX, frame, 0, WIDTH_PX);
        }
        canvas.repaint();
    }
}
