/*
 * Makes both start calls in turn and checks no result.
 */
#include "services/SdkManager.h"

#include "services/AdSdkManager.h"
#include "services/FireBaseManager.h"

void SdkManager::Init() {
    FireBaseManager::Init();
    AdSdkManager::Instance()->Init();
}
