/*
 * Reads the settings and reports through a posted callback whether the service can run. They are
 * loaded when the posted function runs, so the answer reflects the files then.
 */
#include "sdk/cloud/CloudApp.h"

#include "sdk/MainThread.h"
#include "sdk/cloud/CloudSettings.h"

namespace sdk {

void CloudApp::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
    MainThread::Post(0, [done = std::move(done)] {
        bool available = CloudSettings::Load().dependenciesAvailable;
        if (done) done(available ? DependencyStatus::Available : DependencyStatus::UnavailableMissing);
    });
}

const char* ToString(DependencyStatus status) {
    return status == DependencyStatus::Available ? "Available" : "UnavailableMissing";
}

}  // namespace sdk
