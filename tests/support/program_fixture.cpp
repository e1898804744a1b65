// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/program_fixture.h"

#include <fstream>
#include <stdexcept>
#include <string>

#include "console/cp437.h"
#include "support/screen_assert.h"

namespace tvx::test {

// Writes the binary data files a program finds at its start, and recognises the main menu by its
// title. Both writers replace an existing file and throw when the stream has failed, so that a
// test does not go on with the wrong data.
void writeTimeFile(const std::filesystem::path& dir, std::int16_t prozentfaktorZeit) {
    // Unsigned, so that mask and shift give the two's complement bytes: 100 becomes 64 00 in hex,
    // -1 becomes FF FF.
    auto value = static_cast<std::uint16_t>(prozentfaktorZeit);
    // Tag "s" as a length-prefixed text, then the value little-endian.
    const char bytes[4] = {1, 's', static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
    std::ofstream out(dir / "ZEIT.TVX", std::ios::binary | std::ios::trunc);
    out.write(bytes, sizeof bytes);
    if (!out) throw std::runtime_error("cannot write ZEIT.TVX for the test");
}

void writeMarkedCapitals(const std::filesystem::path& file) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    for (int n = 1; n <= 220; ++n) {
        std::string country = utf8ToCp437("Prüfland " + std::to_string(n));
        std::string capital = utf8ToCp437("Prüfstadt " + std::to_string(n));
        // Two length-prefixed texts: country length at 0, text from 1 to 28, capital length at 29,
        // text from 30 to 49. The longest, 12 and 13 characters in CP437, fit, so the record stays
        // 50 bytes.
        std::string record(50, '\0');
        record[0] = static_cast<char>(country.size());
        record.replace(1, country.size(), country);
        record[29] = static_cast<char>(capital.size());
        record.replace(30, capital.size(), capital);
        out.write(record.data(), static_cast<std::streamsize>(record.size()));
    }
    if (!out) throw std::runtime_error("cannot write the marked capitals for the test");
}

bool showsMainMenu(const TextScreen& screen) { return screen.text(32, 4, 19) == "H A U P T M E N U E"; }

::testing::AssertionResult showsMainMenu(const Driver& d) {
    if (showsMainMenu(d.screen())) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "not the main menu:\n" << dump(d.screen());
}

}  // namespace tvx::test
