/*
 * Requests the server's ad settings, again on each call until m_adDataLoaded is set.
 */
#include "Classes/data/Global.h"

#include "Classes/net/NetManager.h"

void Global::load_net() {
    if (m_adDataLoaded)
        return;
    NetManager::getInstance()->sendCmdGetAdString();
}
