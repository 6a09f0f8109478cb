// Global: the process-wide links the scene graph does not give: the running gameplay layer, for
// the HUD, the dialogs, the command strings and the host's call-backs, and whether the server's
// ad settings arrived. Main thread only.
#pragma once

#include "Classes/data/SingtonTemplate.h"

class GameLayer;

class Global : public SingtonTemplate<Global> {
  public:
    // Asks the server for the ad settings unless a reply was already handled.
    void load_net();

    // The current gameplay layer, null before the first one initialises. Borrowed: the layer
    // stores itself when it initialises and clears the link when it is destroyed.
    GameLayer* m_gameLayer = nullptr;
    // Set once an ad settings reply has been handled.
    bool m_adDataLoaded = false;

  private:
    friend class SingtonTemplate<Global>;
    Global() = default;
};
