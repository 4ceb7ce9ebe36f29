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

    // Whether the scene lets the SDK's back end serve; asked once per choice. On when never set.
    using AdSwitch = bool (*)();
    static void SetAdSwitch(AdSwitch useAd) { adSwitch = useAd; }

private:
    inline static engine::Ref<AdSdkBase> instance;
    inline static AdSwitch adSwitch = nullptr;
};
