#include "support/program_fixture.h"

#include <fstream>
#include <stdexcept>

namespace tvx::test {

void writeTimeFile(const std::filesystem::path& dir, std::int16_t prozentfaktorZeit) {
    auto value = static_cast<std::uint16_t>(prozentfaktorZeit);
    // Tag "s" as a length-prefixed text, then the value little-endian.
    const char bytes[4] = {1, 's', static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
    std::ofstream out(dir / "ZEIT.TVX", std::ios::binary | std::ios::trunc);
    out.write(bytes, sizeof bytes);
    if (!out) throw std::runtime_error("cannot write ZEIT.TVX for the test");
}

}  // namespace tvx::test
