/*
 * Defines the constructor and destructor, both with default behaviour.
 */
#include "Classes/net/HttpManager.h"

HttpManager::HttpManager() = default;

HttpManager::~HttpManager() = default;
