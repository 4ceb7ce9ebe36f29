#pragma once
// When the level controller saves the field on its own, so that a crash or a power cut costs at most
// half a minute of play: every 30 s of active play, and at the first frame after a save was asked for
// (a merge made a new largest value, a room opened). The save itself runs when the field may be saved.

class FieldAutosave {
public:
    static constexpr float kInterval = 30;

    void Request() { due_ = true; }
    // Counts this frame's seconds of active play; true when the field is to be saved now.
    bool Tick(float activeSeconds) {
        elapsed_ += activeSeconds;
        return due_ || elapsed_ >= kInterval;
    }
    void Saved() {
        due_ = false;
        elapsed_ = 0;
    }

private:
    float elapsed_ = 0;
    bool due_ = false;
};
