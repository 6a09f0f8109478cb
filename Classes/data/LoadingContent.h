// LoadingContent: the sprite-sheet group a loading screen loads, by its key in
// "xml/ResourcesInfo.xml". Value 4 has no name and loads "game", as 3 does.
#pragma once

#include <cstdint>

enum LoadingContent : int32_t {
    LOADING_CONTENT_MENU = 1,     // "menu"
    LOADING_CONTENT_LOADING = 2,  // "loading"; the only group that is ever unloaded
    LOADING_CONTENT_GAME = 3,     // "game"; the gameplay scene starts after it
    LOADING_CONTENT_FARM = 5,     // "farm"
    LOADING_CONTENT_MAP = 6,      // "map"
    LOADING_CONTENT_HOME = 7,     // "home"; loaded at most once per process
};
