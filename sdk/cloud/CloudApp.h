#pragma once
// The analytics and remote-configuration service as a whole: before either part is used, the game
// asks whether the service can run here.
#include <functional>

namespace sdk {

enum class DependencyStatus { Available, UnavailableMissing };

class CloudApp {
public:
    // Answers in a later frame.
    static void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done);
};

const char* ToString(DependencyStatus status);

}  // namespace sdk
