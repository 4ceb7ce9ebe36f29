/*
 * Answers ad requests without showing anything. The callbacks run before the Show call returns,
 * the outcome first and the close last, so callers must have their state ready beforehand.
 */
#include "services/EditorAdManager.h"

#include "engine/core/Log.h"

void EditorAdManager::Init() {
    engine::Log::Error("EditorAdManager init....");
}

void EditorAdManager::ShowInterstitial(const std::string& placement, AdAction onSuccess, AdAction onFail,
                                       AdAction onClose) {
    if (onSuccess) onSuccess();
    if (onClose) onClose();
}

void EditorAdManager::ShowRewardedVideo(const std::string& placement, AdAction success, AdAction error,
                                        AdAction close) {
    if (error) error();
    if (close) close();
}
