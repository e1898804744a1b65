// Preparing a data directory before the whole program starts in it.
#pragma once

#include <cstdint>
#include <filesystem>

namespace tvx::test {

// Writes ZEIT.TVX holding this Prozentfaktor_Zeit, so that a program started in `dir` takes it
// over and skips the first-start calibration (26 s of virtual time and a screen of its own).
void writeTimeFile(const std::filesystem::path& dir, std::int16_t prozentfaktorZeit = 100);

}  // namespace tvx::test
