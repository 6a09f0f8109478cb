#include "Classes/net/FileManager.h"

#include "Classes/data/ResourceManager.h"
#include "Classes/net/NetConfigXml.h"

int FileManager::initAllConfig() {
    initServerConfig();
    return ResourceManager::getInstance()->initConfig();
}

bool FileManager::initServerConfig() {
    readServerConfigXml(readConfigFileText("xml/server.xml"), m_serverConfig);
    return true;
}
