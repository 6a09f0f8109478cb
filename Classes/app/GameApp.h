// GameApp: the game's application object — the launch that brings every service up in order
// and runs the first scene. The host makes it through wingbeatCreateApp(); going to the
// background and back stops and restarts the frame loop (the base's behaviour), leaving sound
// alone. Main thread only.
#pragma once

#include "engine/app/application.h"

class GameApp : public stage::Application {
  public:
    // The launch sequence: search path "spriteBuilder", the server, command and sheet
    // configuration, sounds, the view "Bird" at 640×1136 exact fit, the account table, the
    // launch defaults, the server-time request, the share data, 60 ticks a second, the game
    // configuration, the interface sheets Ui2, Ui1 and Ui3, then the first scene. Always true.
    bool launch() override;
    void enteredBackground() override;
    void willEnterForeground() override;
    // A game table's XML file changed (the window's live reload): the course, the story, the
    // outline points and the game settings are read again from all their files. Other files
    // are read at the next launch.
    void contentChanged(const std::string& name) override;
};
