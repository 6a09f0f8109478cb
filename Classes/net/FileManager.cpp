/*
 * Loads the launch configuration: first the server record that NetManager builds its request URLs
 * from, then the configuration that ResourceManager reads.
 */
#include "Classes/net/FileManager.h"

#include "Classes/data/ConfigFiles.h"
#include "Classes/data/ResourceManager.h"
#include "Classes/net/NetConfigXml.h"

int FileManager::initAllConfig() {
    initServerConfig();
    return ResourceManager::getInstance()->initConfig();
}

bool FileManager::initServerConfig() {
    readConfigFile("xml/server.xml", [this](const std::string& xml) {
        return readServerConfigXml(xml, m_serverConfig);
    });
    return true;
}
