#pragma once
// The outside services answer on the main thread, inside the frame loop, some time after they were
// asked. Delays count unscaled time: an advertisement still ends while the game is paused.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Engine.h"

namespace sdk {

class MainThread : public engine::EngineSystem {
public:
    // Runs `call` in the first frame at least `delaySeconds` from now; never inside this call, so a
    // delay of 0 means the next frame. Pending calls end with the run (Engine::Shutdown).
    static void Post(float delaySeconds, std::function<void()> call);

    void AfterUpdate() override;

private:
    struct Pending {
        float due;
        uint64_t order;
        std::function<void()> call;
    };
    std::vector<Pending> pending_;
    uint64_t nextOrder_ = 0;
};

}  // namespace sdk
