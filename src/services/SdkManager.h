#pragma once
// Starts the outside services in their fixed order: remote configuration and analytics first, then
// the active advertising back end. Returns at once; each service finishes starting on its own.
class SdkManager {
public:
    static void Init();
};
