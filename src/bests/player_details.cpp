// SPDX-License-Identifier: GPL-3.0-or-later
#include "bests/player_details.h"

#include "shell/screen_kit.h"

namespace tvx {

namespace {

// Collects the labels of a save: the current time goes into s.stamp, the player's name, sex and
// age into s.player. The asking helpers each loop until the entry is acceptable, so
// enterPlayerDetails returns only with accepted values or with placeholders. timeStamp joins
// stored parts into the text form.
std::string twoDigits(int value) {
    std::string text = std::to_string(value);
    return text.size() == 1 ? "0" + text : text;
}

std::string askName(Session& s) {
    std::string name;
    do {
        gotoXY(s, 2, s.con.screen.whereY() - 1);
        name = readLine(s, 8);
    } while (name.empty());
    // Only a to z: umlauts and other characters stay as typed.
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return name;
}

std::string askSex(Session& s) {
    int k;
    do {
        gotoXY(s, 2, s.con.screen.whereY());
        k = readKey(s);
    } while (k != 'w' && k != 'W' && k != 'm' && k != 'M');
    std::string sex(1, static_cast<char>(k));
    gotoXY(s, 2, s.con.screen.whereY());
    writeLine(s, sex);
    return sex;
}

void askAge(Session& s) {
    for (;;) {
        gotoXY(s, 2, s.con.screen.whereY() - 1);
        deleteRow(s);
        std::string text = readLine(s, 3);
        ParsedInteger age = parseInteger(text);
        // The range check comes before the cast to eight bits; 0 is refused, as that value means
        // the age was not asked.
        if (age.ok() && age.value >= 1 && age.value <= 120) {
            s.player.ageText = text;
            s.player.age = static_cast<std::uint8_t>(age.value);
            return;
        }
    }
}

}  // namespace

void takeTimeStamp(Session& s) {
    // One reading supplies all five parts, so they belong to the same moment.
    LocalTime t = s.con.localTime();
    s.stamp.day = twoDigits(t.day);
    s.stamp.month = twoDigits(t.month);
    s.stamp.year = std::to_string(t.year);
    s.stamp.hour = twoDigits(t.hour);
    s.stamp.minute = twoDigits(t.minute);
}

std::string timeStamp(const TimeStampParts& p) {
    // For example day 07, month 03, hour 09 and minute 05 give 07.03./09:05; the year is left out.
    return p.day + "." + p.month + "./" + p.hour + ":" + p.minute;
}

void enterPlayerDetails(Session& s, bool interactive) {
    wholeScreen(s);
    clearWindow(s);
    clearInColours(s, colour::kBlue, colour::kWhite);
    showCursor(s);
    if (!interactive) {
        // Returns before anything waits for a key, and overwrites the details of an earlier save.
        s.player = PlayerDetails{"---", "---", "-", 0};
        return;
    }
    window(s, 12, 6, 75, 25);
    writeLine(s, " Geben Sie bitte Ihren Namen ein: ");
    lineEnd(s);
    s.player.name = askName(s);
    writeLine(s, " Geben Sie bitte w oder m für 'weiblich' oder 'männlich' ein: "_cp);
    s.player.sex = askSex(s);
    writeLine(s, " Geben Sie bitte Ihr Alter in Jahren ein: ");
    lineEnd(s);
    askAge(s);
}

}  // namespace tvx
