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
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.TimeUnit;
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
 * host's store, whose thread asks the player in a dialog and reports through
 * HttpUtils.callBuyItemRet. The game pauses as in the desktop window (the focus lost, say to
 * that dialog, Esc or P) and shows the desktop window's pause view; a click, the space bar, Esc
 * or P lets it go on, and so does answering the dialog.
 *
 * <p>Closing the window stops the game with its final flush, and so do SIGTERM, SIGINT and
 * SIGHUP, through a shutdown hook. Exit codes, as the desktop game's: 0, 1 the game did not
 * start, 2 a wrong option, 4 the settings did not reach the disk, 5 a signal ended the game
 * (its settings saved).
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
    private static final int EXIT_OK = 0;
    private static final int EXIT_NOT_STARTED = 1;
    private static final int EXIT_BAD_OPTION = 2;
    private static final int EXIT_SETTINGS_NOT_SAVED = 4;
    private static final int EXIT_STOPPED_BY_SIGNAL = 5;
    // How long the shutdown hook waits for the game's final flush: the store's own wait for a
    // lock at its close (2 s) and a margin.
    private static final long FINAL_FLUSH_WAIT_SEC = 5;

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
    private JFrame window;
    // The event thread's own: whether the game is paused, and a resuming press still held.
    private boolean paused = false;
    private boolean swallowingPointer = false;
    private boolean swallowingSpace = false;
    // Counted down once the game's thread has stopped the game (or found it would not start).
    private final CountDownLatch gameStopped = new CountDownLatch(1);
    // Set by the shutdown hook: the JVM is ending, so the game's thread leaves the exit to it.
    private volatile boolean shuttingDown = false;
    private volatile int exitCode = EXIT_OK;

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
        String dataDir = null;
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
        if (dataDir == null) {
            dataDir = defaultDataDir();
        }
        if (server != null && !server.isEmpty()) {
            WingbeatView.nativeUseServer(server);
        }
        WingbeatWindow game = new WingbeatWindow();
        Runtime.getRuntime().addShutdownHook(new Thread(game::stopOnShutdown, "wingbeat-stop"));
        SwingUtilities.invokeAndWait(game::openWindow);
        game.runGame(resources, dataDir);
    }

    private static void usage(String problem) {
        System.err.println("wingbeat-host: " + problem);
        System.err.println("usage: java -jar wingbeat-host.jar"
            + " [--data-dir DIR] [--resources DIR] [--library FILE] [--server URL]");
        System.exit(EXIT_BAD_OPTION);
    }

    // On the JVM's shutdown thread (a signal, or System.exit): unless the game has stopped, its
    // thread leaves the loop and makes the final flush, and the JVM ends with the host's code.
    private void stopOnShutdown() {
        if (gameStopped.getCount() == 0) {
            return;
        }
        shuttingDown = true;
        inputs.add(new Input(INPUT_QUIT, 0, 0));
        try {
            if (gameStopped.await(FINAL_FLUSH_WAIT_SEC, TimeUnit.SECONDS)) {
                Runtime.getRuntime().halt(exitCode);
            }
            System.err.println("wingbeat-host: the game did not stop in time; its settings may"
                + " not be saved");
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }

    /**
     * The Java host's data folder: "wingbeat-java", apart from the desktop game's, in the user's
     * data folder as the native game finds it (WingbeatView.nativeDataHome). The library must be
     * loaded. Without HOME and XDG_DATA_HOME there is none: the host says so and exits 2.
     */
    public static String defaultDataDir() {
        String home = WingbeatView.nativeDataHome();
        if (home == null || home.isEmpty()) {
            usage("neither XDG_DATA_HOME nor HOME is set: give --data-dir");
        }
        return Path.of(home).resolve("wingbeat-java").toString();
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
                if (!SwingUtilities.isLeftMouseButton(e)) {
                    return;
                }
                if (paused) {
                    resume();
                    swallowingPointer = true;
                } else {
                    touch(INPUT_TOUCH_DOWN, e);
                }
            }

            @Override
            public void mouseDragged(MouseEvent e) {
                if (SwingUtilities.isLeftMouseButton(e) && !swallowingPointer) {
                    touch(INPUT_TOUCH_MOVE, e);
                }
            }

            @Override
            public void mouseReleased(MouseEvent e) {
                if (!SwingUtilities.isLeftMouseButton(e)) {
                    return;
                }
                if (swallowingPointer) {
                    swallowingPointer = false;
                } else {
                    touch(INPUT_TOUCH_UP, e);
                }
            }
        };
        canvas.addMouseListener(mouse);
        canvas.addMouseMotionListener(mouse);

        window = new JFrame("Wingbeat (Java host)");
        window.setDefaultCloseOperation(WindowConstants.DO_NOTHING_ON_CLOSE);
        window.addWindowListener(new WindowAdapter() {
            // Getting the focus back does not resume: the player may not be looking yet.
            @Override
            public void windowDeactivated(WindowEvent e) {
                pause();
            }

            @Override
            public void windowClosing(WindowEvent e) { inputs.add(new Input(INPUT_QUIT, 0, 0)); }
        });
        window.addKeyListener(new KeyAdapter() {
            private boolean spaceDown = false;

            @Override
            public void keyPressed(KeyEvent e) {
                int key = e.getKeyCode();
                if (key == KeyEvent.VK_ESCAPE || key == KeyEvent.VK_P) {
                    if (paused) {
                        resume();
                    } else {
                        pause();
                    }
                } else if (key == KeyEvent.VK_SPACE && !spaceDown) {
                    spaceDown = true;
                    if (paused) {
                        resume();
                        swallowingSpace = true;
                    } else {
                        inputs.add(new Input(INPUT_TOUCH_DOWN, WIDTH_PX / 2f, HEIGHT_PX / 2f));
                    }
                }
            }

            @Override
            public void keyReleased(KeyEvent e) {
                if (e.getKeyCode() != KeyEvent.VK_SPACE) {
                    return;
                }
                spaceDown = false;
                if (swallowingSpace) {
                    swallowingSpace = false;
                } else {
                    inputs.add(new Input(INPUT_TOUCH_UP, WIDTH_PX / 2f, HEIGHT_PX / 2f));
                }
            }
        });
        window.add(canvas);
        window.pack();
        window.setLocationRelativeTo(null);
        window.setVisible(true);
        WingbeatActivity.setPurchaseConfirmation(this::askToBuy);
    }

    // The desktop window's pause rules, on the event thread. Losing the focus, Esc or P pauses;
    // a click, the space bar, Esc or P resumes, and that press only resumes: it and its release
    // never reach the game, so resuming does not also flap.
    private void pause() {
        if (!paused) {
            paused = true;
            inputs.add(new Input(INPUT_PAUSE, 0, 0));
        }
    }

    private void resume() {
        if (paused) {
            paused = false;
            inputs.add(new Input(INPUT_RESUME, 0, 0));
        }
    }

    // A window position as a pixel of the game's image (the window may have been resized).
    private void touch(int phase, MouseEvent e) {
        float xPx = e.getX() * (float) WIDTH_PX / Math.max(1, canvas.getWidth());
        float yPx = e.getY() * (float) HEIGHT_PX / Math.max(1, canvas.getHeight());
        inputs.add(new Input(phase, xPx, yPx));
    }

    // On the store's thread: the player answers in a dialog over the window; the plays bought,
    // 0 for no. The dialog takes the focus, which pauses the game; the answer is the player's
    // last word on it, so the game goes on at once, and the window takes the focus back (a
    // window manager need not give it back by itself).
    private int askToBuy() {
        int[] answer = {0};
        int plays = WingbeatActivity.productPlays();
        try {
            SwingUtilities.invokeAndWait(() -> {
                int choice = JOptionPane.showConfirmDialog(window,
                    "Buy " + plays + " more plays? (a sandbox: nothing is charged)",
                    "Wingbeat store", JOptionPane.OK_CANCEL_OPTION);
                answer[0] = choice == JOptionPane.OK_OPTION ? plays : 0;
                resume();
                window.toFront();
                window.requestFocus();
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
            gameStopped.countDown();
            System.exit(EXIT_NOT_STARTED);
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
        boolean saved = WingbeatView.nativeStop();
        if (!saved) {
            System.err.println("wingbeat-host: the settings could not be written in " + dataDir);
        }
        exitCode = !saved ? EXIT_SETTINGS_NOT_SAVED
            : shuttingDown ? EXIT_STOPPED_BY_SIGNAL : EXIT_OK;
        gameStopped.countDown();
        // While the JVM shuts down its hook ends it with the code; System.exit would wait forever.
        if (!shuttingDown) {
            System.exit(exitCode);
        }
    }

    // Hands the window's inputs to the game; true when the window was closed.
    private boolean deliverInputs() {
        for (Input input; (input = inputs.poll()) != null;) {
            switch (input.kind()) {
                case INPUT_PAUSE -> {
                    WingbeatView.nativePause();
                    // Nothing ticks while paused: the picture stands, with the pause view over it.
                    if (WingbeatView.nativeDrawPauseView()) {
                        show();
                    }
                }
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
