// SPDX-License-Identifier: GPL-3.0-or-later
// ZEIT.TVX of any content: read at start-up, it either gives a usable Prozentfaktor_Zeit or
// the unreadable-file notice, and it is never changed.
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "timing/time_factor.h"

// Writes the input as the time file into an emptied scratch directory, loads it with no keys
// scripted, and compares the session with the first bytes of the input. The bytes are decoded a
// second time here, so the expected value does not come from the session under test.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tvx;
    using namespace tvx::fuzz;
    emptyScratchDirectory();
    const auto path = scratchDirectory() / kTimeFileName;
    writeFile(path, data, size);
    ScriptedBackend backend;
    Console console(backend);
    Session s(console, scratchDirectory());
    // Cleared only if the load returns. The notice waits for a key, and with an empty script that
    // wait throws out of the step first.
    bool noticeShown = true;
    try {
        withKeys(backend, "", [&] {
            loadOrCalibrateTimeFactor(s, 100);
            noticeShown = false;
        });
    } catch (const RuntimeError& e) {
        finding(e.what());
    }
    require(s.timeRecord.prozentfaktor >= 1, "a Prozentfaktor_Zeit below 1 was taken over");
    if (size >= kTimeRecordSize) {
        TimeRecord stored = decodeTimeRecord(Bytes(data, data + kTimeRecordSize));
        require(noticeShown == (stored.prozentfaktor < 1), "the notice does not follow the stored value");
        if (!noticeShown)
            require(s.timeRecord.prozentfaktor == stored.prozentfaktor, "the value was not taken");
    } else {
        require(noticeShown, "a short file was taken as readable");
    }
    require(readFile(path) == Bytes(data, data + size), "ZEIT.TVX was changed");
    return 0;
}
