/*
 * Hands an externally loaded picture, or the news of its failure, to the base loader's handlers.
 */
#include "ui/MyGLoader.h"

#include "engine/core/Log.h"

void MyGLoader::OnLoadSuccess(std::shared_ptr<const engine::Texture> texture) {
    if (!url().empty()) OnExternalLoadSuccess(std::move(texture));
}

void MyGLoader::OnLoadFail(const std::string& error) {
    engine::Log::Info("load " + url() + " failed: " + error);
    OnExternalLoadFailed();
}
