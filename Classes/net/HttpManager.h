// HttpManager: a process-wide place for HTTP services beside NetManager. It holds nothing and
// nothing creates it; NetManager does the game's requests.
#pragma once

#include "Classes/data/SingtonTemplate.h"

class HttpManager : public SingtonTemplate<HttpManager> {
  public:
    HttpManager();
    virtual ~HttpManager();
};
