// SPDX-License-Identifier: GPL-3.0-or-later
#include "distraction/capital_questions.h"

#include <algorithm>

#include "distraction/capitals_data.h"
#include "shell/data_files.h"
#include "shell/screen_kit.h"

namespace tvx {

namespace {

// Runs a memory exercise: three countries are shown with their capitals, and two of the capitals
// are asked for later. prepareCapitals must come first, as it fills the table and draws the three
// record numbers into the session, where the other functions find them by slot 1 to 3.
// askFirstCapital notes its slot so that askSecondCapital can choose another. A wrong answer leads
// through the notice and the list back to the same question.
constexpr std::string_view kCapitalsFile = "Hauptst.TVX";

// Reads a string stored as a length byte followed by its text. A length above the field's room is
// cut to the room, so a damaged byte cannot pull in the next field: with room for 20, a length of
// 25 gives 20 characters.
std::string field(const Bytes& record, std::size_t lengthAt, std::size_t room) {
    std::size_t length = std::min<std::size_t>(record[lengthAt], room);
    auto first = record.begin() + static_cast<long>(lengthAt + 1);
    return std::string(first, first + static_cast<long>(length));
}

void loadCapitals(Session& s) {
    // A missing data file must not end the program and lose the unsaved scores.
    std::optional<std::filesystem::path> found = findDataFile(s, kCapitalsFile);
    RecordReadResult read;
    if (found) read = RecordFile(*found, kCapitalRecordSize).readAll(kCapitalRecords);
    // The file can also vanish between being found and being read; both cases fall back to the
    // built-in table.
    if (!found || read.code == ioerror::kFileNotFound) {
        s.capitals.table = builtInCapitals();
        return;
    }
    // Bytes after the 220th record are never read, so they do not make the file unreadable.
    if (read.records.size() < static_cast<std::size_t>(kCapitalRecords)) {
        // A file that is merely too short may come with code 0, which would not report an error,
        // so it counts as a read error. Throwing here leaves the table as it was.
        int code = read.code != 0 ? read.code : ioerror::kDiskRead;
        throw RuntimeError(code, "Lesen von " + found->string());
    }
    for (std::size_t i = 0; i < read.records.size(); ++i)
        s.capitals.table[i] = decodeCapitalRecord(read.records[i]);
}

// Three different record numbers, each uniform in [first, last].
std::array<int, 3> drawThree(Session& s, int first, int last) {
    std::array<int, 3> r{};
    do {
        // One duplicate discards all three numbers, which keeps every set of different numbers
        // equally likely.
        for (int& n : r) n = first + s.con.random(last - first + 1);
    } while (r[0] == r[1] || r[0] == r[2] || r[1] == r[2]);
    return r;
}

// Uniform in [first, last], drawn again while it lies in [gapFirst, gapLast].
int drawOutside(Session& s, int first, int last, int gapFirst, int gapLast) {
    int n;
    do {
        n = first + s.con.random(last - first + 1);
    } while (n >= gapFirst && n <= gapLast);
    return n;
}

// Returns record numbers counted from 1, with a separate range of the table for each continent.
std::array<int, 3> drawRunCountries(Session& s, DistractionSource source) {
    switch (source) {
        case DistractionSource::Europe: return drawThree(s, 1, 44);
        case DistractionSource::Asia: return drawThree(s, 50, 96);
        case DistractionSource::Africa: return drawThree(s, 100, 152);
        case DistractionSource::Americas: return drawThree(s, 160, 194);
        case DistractionSource::Oceania: return drawThree(s, 200, 212);
        case DistractionSource::AllContinents:
            // The three slots draw from ranges that do not overlap, so no check for duplicates is
            // needed. The second is 100 plus 0 to 52, that is 100 to 152.
            return {drawOutside(s, 1, 97, 45, 49), 100 + s.con.random(53),
                    drawOutside(s, 160, 212, 195, 199)};
        case DistractionSource::Texts: break;
    }
    // A source without countries keeps the numbers from before.
    return s.capitals.runCountries;
}

const CapitalRecord& runCountry(const Session& s, int slot) {
    int record = s.capitals.runCountries[static_cast<std::size_t>(slot - 1)];
    // Record numbers count from 1 and the table from 0. Clamping keeps a number outside the table
    // usable: 0 gives the first record.
    return s.capitals.table[static_cast<std::size_t>(std::clamp(record, 1, kCapitalRecords) - 1)];
}

// What a keyboard can type of a text: control codes and DEL never reach a line of input.
std::string typable(std::string_view text) {
    std::string out;
    for (char c : text) {
        auto code = static_cast<unsigned char>(c);
        if (code >= 32 && code != 127) out += c;
    }
    return out;
}

// Asks for the capital of run country `slot` until it is typed exactly as stored.
void askCapital(Session& s, int slot) {
    const CapitalRecord& c = runCountry(s, slot);
    // Centres the window. The question takes 31 characters besides the country and starts in
    // column 4, so 36 leaves a small margin on the right: a country of 10 letters gives b = 17 and
    // a window from column 17 to 63.
    const int b = (80 - (static_cast<int>(c.country.size()) + 36)) / 2;
    for (;;) {
        wholeScreen(s);
        clearInColours(s, colour::kBlue, colour::kWhite);
        window(s, b, 8, 80 - b, 12);
        clearInColours(s, colour::kLightGrey, colour::kRed);
        gotoXY(s, 4, 2);
        write(s, "Wie heißt die Hauptstadt von "_cp);
        write(s, c.country);
        write(s, " ?");
        lineEnd(s);
        lineEnd(s);
        showCursor(s);
        write(s, "   ");
        std::string answer = readLine(s, kCapitalRoom);
        clearInColours(s, colour::kBlue, colour::kWhite);
        hideCursor(s);
        // A capital read from the file with a byte no key gives would otherwise never be right.
        if (typable(answer) == typable(c.capital)) return;
        // There is no limit on attempts: the loop is left by a correct answer or by an exception.
        showWrongCapitalNotice(s);
        showCapitalsToMemorize(s);
    }
}

}  // namespace

CapitalRecord decodeCapitalRecord(const Bytes& record) {
    // A record that is too short gives a default one, because field reads at fixed positions
    // without checking the size.
    if (record.size() < kCapitalRecordSize) return {};
    // The country's length byte is at 0 and its text has kCountryRoom bytes, so the capital's
    // length byte follows at 1 + kCountryRoom.
    return {field(record, 0, kCountryRoom), field(record, 1 + kCountryRoom, kCapitalRoom)};
}

void prepareCapitals(Session& s) {
    loadCapitals(s);
    s.con.reseedFromClock();
    // Drawn after reseeding, so that the choice depends on the new seed.
    s.capitals.runCountries = drawRunCountries(s, s.distraction.source);
}

void showCapitalsToMemorize(Session& s) {
    wholeScreen(s);
    clearInColours(s, colour::kBlue, colour::kWhite);
    clearInBlue(s, 8, 4, 77, 8);
    clearInBlue(s, 6, 3, 75, 7);
    lineEnd(s);
    writeLine(s, "  Merken Sie sich bitte die folgenden Länder mit ihren Hauptstädten!"_cp);
    writeLine(s, "  Prägen Sie sich bitte insbesondere die genaue Schreibweise der"_cp);
    writeLine(s, "  Haupstädte ein!"_cp);
    for (int i = 1; i <= 3; ++i) {
        // The panels lie directly below each other, in rows 8-10, 11-13 and 14-16. The offset area
        // cleared first reaches into the next panel's top row, so they must be drawn from the top
        // down.
        clearInBlue(s, 8, 3 * i + 6, 77, 3 * i + 8);
        window(s, 6, 3 * i + 5, 75, 3 * i + 7);
        clearInColours(s, colour::kLightGrey, colour::kRed);
        const CapitalRecord& c = runCountry(s, i);
        lineEnd(s);
        writeLine(s, "  Die Hauptstadt von   " + c.country + "   ist   " + c.capital);
    }
    clearInBlue(s, 8, 18, 77, 20);
    clearInBlue(s, 6, 17, 75, 19);
    lineEnd(s);
    writeLine(s, "                                               Weiter mit RETURN");
    waitForReturn(s);
    // The names are removed before returning, so they are not left on the screen. These corners
    // must match those drawn above.
    eraseShadowPanel(s, {6, 3, 75, 7});
    for (int i = 1; i <= 3; ++i) {
        eraseShadowPanel(s, {6, 3 * i + 5, 75, 3 * i + 7});
    }
    eraseShadowPanel(s, {6, 17, 75, 19});
}

void askFirstCapital(Session& s) {
    s.con.reseedFromClock();
    int slot = 1 + s.con.random(3);
    // Both values are stored before the question is put, so they hold even if an exception ends
    // the input.
    s.capitals.askedSlot = slot;
    s.capitals.firstQuestionAsked = true;
    askCapital(s, slot);
}

void askSecondCapital(Session& s) {
    s.con.reseedFromClock();
    int slot;
    // Repeats until the slot differs from the first question's: after slot 2, only 1 or 3 is
    // accepted.
    do {
        slot = 1 + s.con.random(3);
    } while (slot == s.capitals.askedSlot);
    askCapital(s, slot);
}

void showWrongCapitalNotice(Session& s) {
    wholeScreen(s);
    clearInColours(s, colour::kBlue, colour::kWhite);
    drawShadowPanel(s, 10, 5, 70, 16, colour::kLightGrey, colour::kRed);
    lineEnd(s);
    writeLine(s, "   Die Hauptstadt wurde falsch eingegeben.");
    lineEnd(s);
    writeLine(s, "   Nach Drücken der RETURN-Taste werden Ihnen"_cp);
    writeLine(s, "   die drei Länder mit ihren Haupstädten nochmals"_cp);
    writeLine(s, "   gezeigt.");
    writeLine(s, "   Nach einem weiteren RETURN wird die Hauptstadt-");
    writeLine(s, "   nochmals gestellt.");
    lineEnd(s);
    writeLine(s, "   Und vergessen Sie bitte die vorgegebene Zeichenfolge,");
    write(s, "   die noch wiederholt werden soll, nicht!");
    waitForReturn(s);
    // This is the panel's area moved two columns right and one row down, where its shadow lies;
    // the panel's own area is cleared after it.
    window(s, 12, 6, 72, 17);
    clearInColours(s, colour::kBlue, colour::kBlue);
    clearInBlue(s, 10, 5, 70, 16);
}

}  // namespace tvx
