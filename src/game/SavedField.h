#pragma once
// What the 3D field and the flat field share in their saved form, {"version": …, "data": [one record
// a ball, …]}: the readers of a record's fields and the lenient read of the whole text, which keeps
// every valid ball, logs each one it skips and keeps damaged text aside.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "engine/core/Json.h"
#include "engine/core/Math.h"

namespace saved_field {

// No field comes near this many balls; a saved one that holds more was not written by the game.
inline constexpr size_t MaxBalls = 400;

engine::Json VectorJson(engine::Vector3 v);

// The readers of one field of a record: a missing field keeps `out`; one of the wrong kind or out of
// range sets `problem` and gives false.
bool ReadVector(const engine::Json& record, const char* key, engine::Vector3& out, std::string& problem);
bool ReadFlag(const engine::Json& record, const char* key, bool& out, std::string& problem);
bool ReadWholeNumber(const engine::Json& record, const char* key, int64_t min, int64_t max, int64_t& out,
                     std::string& problem);

template <class T>
bool ReadInteger(const engine::Json& record, const char* key, T& out, std::string& problem) {
    int64_t v = out;
    if (!ReadWholeNumber(record, key, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), v, problem))
        return false;
    out = static_cast<T>(v);
    return true;
}

// The saved text of a field whose ball records are `records` (a JSON array).
std::string Write(const std::string& version, engine::Json records);

// Takes one ball's record: false with a `problem` when the ball is to be skipped.
using BallReader = std::function<bool(const engine::Json& record, std::string& problem)>;

// Reads a saved field's text, handing each ball's record (up to MaxBalls) to `readBall`, and sets
// `version`. Text that is not a JSON record gives no balls; every ball skipped, beyond MaxBalls or
// under a `data` that is not a list marks the text damaged, and damaged text is kept aside under
// `key`. Log lines name the field as `what` ("saved field").
void Read(const std::string& text, const char* key, const char* what, std::string& version, const BallReader& readBall);

}  // namespace saved_field
