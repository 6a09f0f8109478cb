// FileManager: the configuration read at launch before anything talks to the server: where the
// server is ("xml/server.xml") and, through ResourceManager, the sprite-sheet groups.
//
//   FileManager::getInstance()->initAllConfig();                       // once, at launch
//   TServerConfigInfo server = FileManager::getInstance()->serverConfig();
//
// A missing or malformed file is not reported: the record keeps its defaults (empty host and
// URLs, so every request fails at once). Main thread only.
#pragma once

#include "Classes/data/SingtonTemplate.h"
#include "Classes/net/TServerConfigInfo.h"

class FileManager : public SingtonTemplate<FileManager> {
  public:
    // initServerConfig(), then ResourceManager::initConfig(); gives that loader's result.
    int initAllConfig();
    // Reads "xml/server.xml" into the server record; true whatever happened.
    bool initServerConfig();

    // A copy of the server record, for one request.
    TServerConfigInfo serverConfig() const { return m_serverConfig; }

  private:
    friend class SingtonTemplate<FileManager>;
    FileManager() = default;

    TServerConfigInfo m_serverConfig;
};
