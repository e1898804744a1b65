// SPDX-License-Identifier: GPL-3.0-or-later
// Hauptst.TVX of any content (the first byte picks the continent): a file too short ends the
// program with its error; any other can be played, and typing each capital as far as keys can
// type it always answers its question.
#include <cstdint>
#include <string>

#include "distraction/capital_questions.h"
#include "fuzz/fuzz_support.h"

namespace {

constexpr tvx::DistractionSource kSources[] = {
    tvx::DistractionSource::Europe,   tvx::DistractionSource::Asia,    tvx::DistractionSource::Africa,
    tvx::DistractionSource::Americas, tvx::DistractionSource::Oceania, tvx::DistractionSource::AllContinents};

// What keys can type of a text: no control codes, no DEL.
std::string typable(const std::string& text) {
    std::string out;
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 32 && c != 127) out += c;
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tvx;
    using namespace tvx::fuzz;
    if (size == 0) return 0;
    emptyScratchDirectory();
    writeFile(scratchDirectory() / "Hauptst.TVX", data + 1, size - 1);
    ScriptedBackend backend;
    Console console(backend);
    Session s(console, scratchDirectory());
    s.distraction = {true, kSources[data[0] % std::size(kSources)]};
    try {
        prepareCapitals(s);
    } catch (const RuntimeError& e) {
        require(size - 1 < 220 * kCapitalRecordSize, "a file of 220 records could not be read");
        return 0;
    }
    for (int country : s.capitals.runCountries)
        require(country >= 1 && country <= kCapitalRecords, "a run country outside the file");
    withKeys(backend, "\r", [&] { showCapitalsToMemorize(s); });
    // Each run country's capital in turn, with the Returns for the notice and the countries
    // screen that follow a wrong one: one of the three is the question's.
    std::string answers;
    for (int country : s.capitals.runCountries)
        answers += typable(s.capitals.table[static_cast<std::size_t>(country - 1)].capital) + "\r\r\r";
    for (int question = 0; question < 2; ++question) {
        backend.keys(answers);
        try {
            question == 0 ? askFirstCapital(s) : askSecondCapital(s);
        } catch (const KeysExhausted&) {
            finding("a capital question that typing its capital does not answer");
        }
    }
    return 0;
}
