// HostRuntime: the one way a host (the desktop window, the headless runner, the Java view)
// starts the game, runs its frames, hands it touches and trips to the background, and stops it.
//
// A host only translates: its input becomes touch(), its lifecycle background() / foreground(),
// its clock frame() calls, and it presents what frame() drew into its target. Everything every
// host must do alike lives here:
//   start()  the launch order: the HTTP client's global state first, before any thread of the
//            game's exists; then the main thread, the resource root, the settings store, the
//            sound (the audio opener), the host's own services (a store's thread), the input
//            and draw phases, the view; then the creation hook and the application's launch
//            (whose first asynchronous image starts the texture cache's thread).
//   frame()  one engine tick. Drawing happens in the tick's draw phase, into the target, when
//            asked; a scripted wall clock moves one tick interval per frame, in the background
//            too, because the host's time goes on while the game stands still.
//            A settings flush that failed (another program held the file's lock) is tried
//            again every kSettingsRetryTicks frames, in the background too: no frame waits for
//            the lock, and the values land soon after it goes.
//   background()  the application's background call, then a flush of the settings: a host may
//            be ended without a word while it is hidden.
//   stop()   the final flush; its result says whether the player's progress is on disk.
//
//   stage::HostRuntime runtime;
//   if (runtime.start(config) != stage::StartResult::Started) fail(runtime.error());
//   while (running) { runtime.touch(...); runtime.frame(FrameDrawing::Draw); present(); }
//   runtime.stop();
//
// Main thread only: the thread that calls start() becomes the game's main thread. The engine,
// the settings store and the application are process-wide, so a process starts the game once.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/core/view.h"
#include "engine/input/touch.h"

namespace stage {

class Application;
class SdlRenderer;

// Device: SDL's default audio device (silent when there is none). Silent: no device
// at all; the calls are traced the same.
enum class SoundOutput { Device, Silent };
// Required: a settings folder that cannot be opened stops the start. BestEffort: the game runs
// with its settings in memory (nothing persists), as a window may when its default place fails.
enum class SettingsPlace { Required, BestEffort };
// Lockstep: before each tick the runtime waits until every image the game asked for is decoded,
// so a scripted run takes the same ticks however fast the machine decodes. Free: ticks never wait.
enum class WorkerPacing { Free, Lockstep };
// Whether a frame draws its scene into the target (a headless run draws only what it saves).
enum class FrameDrawing { Draw, Skip };

using HostServicesStart = std::function<void()>;

struct HostConfig {
    std::string resourceRoot;  // the packaged tree, the folder that holds "spriteBuilder"
    std::string dataDir;       // the settings store's folder; made if missing
    SettingsPlace settingsPlace = SettingsPlace::Required;
    // The view's frame: the window's or the image's pixels; one pixel a point by default.
    Size framePx = kDefaultDesignSize;
    SoundOutput sound = SoundOutput::Silent;
    // The wall clock at the first frame, seconds since the epoch; none: the system clock.
    std::optional<double> scriptedClockStartSec;
    WorkerPacing pacing = WorkerPacing::Free;
    // Record each tick's events for traceLine() (event_trace.h).
    bool recordEvents = false;
    // Borrowed: what frames draw into; must outlive the frames. Null: frames draw nothing.
    SdlRenderer* frameTarget = nullptr;
    // Starts the host's services (the bridge's host table, a store's thread): after the HTTP
    // client's global state and the sound, before the application exists; called once, during
    // start(). May be empty.
    HostServicesStart startHostServices;
};

enum class StartResult {
    Started,
    AlreadyStarted,      // start() ran before in this process
    BadConfig,           // no resource root, or a frame without pixels
    SettingsInUse,       // another running copy of the game holds the settings folder
    SettingsUnwritable,  // a Required settings folder cannot hold the store
    NoApplication,       // wingbeatCreateApp() made none
    LaunchFailed,        // the application's launch returned false
};

class HostRuntime {
  public:
    HostRuntime() = default;
    // Stops the game when it is still running (the final flush's result is then only logged).
    ~HostRuntime();
    HostRuntime(const HostRuntime&) = delete;
    HostRuntime& operator=(const HostRuntime&) = delete;

    // Brings the game up in the launch order above. Anything but Started leaves one line in
    // error() and the runtime unusable.
    StartResult start(HostConfig config);
    const std::string& error() const { return m_error; }
    bool isRunning() const { return m_running; }

    // One frame: moves a scripted clock by the tick interval (frame N reads start + N
    // intervals), waits for the image decoder when pacing is Lockstep, runs one engine tick
    // (nothing advances in the background). True when the tick ran, false in the background.
    bool frame(FrameDrawing drawing = FrameDrawing::Draw);
    // How often a failed settings flush is tried again, in frames (half a second).
    static constexpr std::uint64_t kSettingsRetryTicks = 30;
    // Frames run so far, background frames included: the trace's tick number of the next frame.
    std::uint64_t frameCount() const { return m_frames; }

    // Queues one touch phase for the next tick's input phase; the point in design points.
    void touch(int fingerId, TouchPhase phase, Vec2 designPoint);
    // A tap of finger kTapFingerId at `designPoint`: down for the next frame, up for the one
    // after it (in the background both wait for the game, as every touch does).
    void tap(Vec2 designPoint);
    // A tap at the centre of the topmost shown control button called `buttonName`, looked up
    // now (a script's press, a key the host binds to a button). False, and nothing queued, when
    // no such button is shown.
    bool press(const std::string& buttonName);
    // The finger of tap() and press(), the one an input script's touches use too.
    static constexpr int kTapFingerId = 0;
    // A pixel of the frame (origin top-left, y down) as a design point (origin bottom-left).
    Vec2 designPointAt(Vec2 framePixel) const;
    // The window or image changed size, in pixels.
    void resizeFrame(Size framePx);

    // The app lost the screen: the application's background call, then a settings flush. A
    // second call before foreground() does nothing.
    void background();
    // The app is back: the application's foreground call. Nothing unless in the background.
    void foreground();
    bool isInBackground() const { return m_inBackground; }

    // The trace line of the frame that just ran: {"tick","scene",fields...,"events"} with the
    // events recorded since the last line (docs/headless-runner.md, "Trace").
    std::string takeTraceLine();

    // The final flush as the store closes. True when every setting is on disk; false (the store
    // logs why) when values were lost, also those set while a BestEffort start kept them in
    // memory. Later frames and calls do nothing; a second stop() returns the first one's result.
    bool stop();

    Application* application() const { return m_application; }
    // False when a BestEffort start keeps the settings in memory.
    bool settingsOnDisk() const { return m_settingsOnDisk; }

  private:
    void waitForImageDecodes() const;
    void queueDueReleases();

    std::string m_error;
    HostConfig m_config;
    Application* m_application = nullptr;  // borrowed: the hook's object lives until exit
    bool m_running = false;
    bool m_settingsOnDisk = false;
    bool m_stopped = false;
    bool m_stopResult = false;
    bool m_inBackground = false;
    bool m_drawThisFrame = false;
    std::uint64_t m_frames = 0;
    // Where the taps queued since the last frame come up again, in order.
    std::vector<Vec2> m_releasesDue;
};

}  // namespace stage
