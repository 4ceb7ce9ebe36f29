/*
 * Puts a fixed tag before the line and logs it through the engine.
 */
#include "framework/Utiles.h"

#include "engine/core/Log.h"

void Utiles::Log(const std::string& line) {
    engine::Log::Info("[Desktop] " + line);
}
