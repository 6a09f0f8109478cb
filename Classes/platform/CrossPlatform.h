// CrossPlatform: the device language, asked of the host's language class.
#pragma once

#include "Classes/data/SingtonTemplate.h"

class CrossPlatform : public SingtonTemplate<CrossPlatform> {
  public:
    virtual ~CrossPlatform();

    // The host's "is Chinese" answer: 1 for Chinese, and 1 when the host cannot say.
    int getCurrentLanguage();
};
