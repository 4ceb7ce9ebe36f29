#pragma once
// Finds the active advertising back end in the scene: the SDK's OMManager when advertising is on and
// one is placed, otherwise the EditorAdManager substitute.
#include "engine/core/Object.h"
#include "services/AdSdkBase.h"

class AdSdkManager {
public:
    // Chosen on first use, and again once the chosen back end has been destroyed. Never null: with
    // no back end in the scene a substitute is created (and logged), so callers need no check.
    static AdSdkBase* Instance();

private:
    inline static engine::Ref<AdSdkBase> instance;
};
