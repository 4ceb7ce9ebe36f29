/*
 * Constructs objects with a fresh life token and ascending ids from 1.
 */
#include "engine/core/Object.h"

namespace engine {
namespace {
int nextInstanceId = 1;
}

Object::Object() : life_(std::make_shared<int>(0)), id_(nextInstanceId++) {}

Object::~Object() = default;

}  // namespace engine
