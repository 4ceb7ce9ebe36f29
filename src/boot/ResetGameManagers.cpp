#include "audio/AudioHelper.h"
#include "boot/ComponentTypes.h"
#include "data/ArchiveManager.h"
#include "data/GameData.h"
#include "data/GameDataManager.h"
#include "framework/EventDispatcher.h"
#include "framework/IdAssginer.h"
#include "framework/InputManager.h"
#include "ui/UIManager.h"

void ResetGameManagers() {
    // The event bus last: the managers leave it as they go, and fresh ones join a fresh bus.
    AudioHelper::Recreate();
    InputManager::Recreate();
    UIManager::Recreate();
    GameDataManager::Recreate();
    ArchiveManager::Recreate();
    GameData::Recreate();
    EventDispatcher::Recreate();
    IdAssginer::Reset();
}
