#pragma once
// The haptics stand-in: a desktop has no motor, so pulses are counted for whoever asks.
namespace sdk {

class Haptics {
public:
    static void MediumImpact();
    static int pulses();
    static void Reset();
};

}  // namespace sdk
