// SPDX-License-Identifier: GPL-3.0-or-later
// Playing memorize runs on the virtual console the way a person does: read what the screen
// showed, type it back, answer the distractions from what they put on the screen.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "console/cp437.h"
#include "support/driver.h"
#include "support/screen_assert.h"

namespace tvx::test {

struct ShownString {
    std::string text;  // UTF-8, as shown: symbols with blanks between them
    std::int64_t atMs = 0;
    std::size_t present = 0;  // index into Driver::presents()
};

// The string presentation p put into the string panel (row 12), taken from the last screen on
// which the task box read "p. Vorgabe:".
inline std::optional<ShownString> shownString(const Driver& d, int p) {
    const std::string label = std::to_string(p) + ". Vorgabe:";
    const auto& presents = d.presents();
    for (std::size_t i = presents.size(); i-- > 0;) {
        const TextScreen& s = presents[i].screen;
        if (textAt(s, 35, 7, static_cast<int>(label.size())) != label) continue;
        std::string text = trimmed(textAt(s, 28, 12, 25));
        if (text.empty()) continue;
        return ShownString{text, presents[i].atMs, i};
    }
    return std::nullopt;
}

inline bool showsInput(const TextScreen& s) { return textIs(s, 32, 7, "Bitte wiederholen:"); }
inline bool showsTextQuestion(const TextScreen& s) { return screenContains(s, "   Geben Sie bitte das "); }
inline bool showsCapitalQuestion(const TextScreen& s) {
    return screenContains(s, "Wie heißt die Hauptstadt von ");
}
inline bool showsCapitalsToLearn(const TextScreen& s) {
    return textIs(s, 6, 4, "  Merken Sie sich bitte die folgenden Länder mit ihren Hauptstädten!");
}

// The character the text distraction on the screen asks for, worked out from the screen.
inline std::string textDistractionAnswer(const TextScreen& s) {
    int questionRow = 0;
    for (int r = 1; r <= kScreenRows && questionRow == 0; ++r)
        if (rowText(s, r).find("Geben Sie bitte das ") != std::string::npos) questionRow = r;
    std::string q = rowText(s, questionRow);
    std::size_t at = q.find("das ") + 4;
    int position = std::stoi(q.substr(at));
    int line = std::stoi(q.substr(q.find("der ", at) + 4));
    // The text lines stand on screen rows 7 and 8, inside the light-grey panel.
    std::string text = utf8ToCp437(trimmed(rowText(s, 6 + line)));
    int count = 0;
    for (char c : text) {
        if (c == ' ') continue;
        if (++count == position) return cp437ToUtf8(std::string(1, c));
    }
    return {};
}

struct CountryShown {
    std::string country, capital;  // UTF-8
};

// The three countries of the screen "Merken Sie sich bitte ...", rows 9, 12 and 15.
inline std::array<CountryShown, 3> countriesShown(const TextScreen& s) {
    std::array<CountryShown, 3> out{};
    for (int i = 0; i < 3; ++i) {
        std::string row = textAt(s, 6, 9 + 3 * i, 70);
        const std::string head = "  Die Hauptstadt von   ", mid = "   ist   ";
        std::size_t m = row.find(mid);
        if (row.rfind(head, 0) != 0 || m == std::string::npos) continue;
        out[static_cast<std::size_t>(i)] = {row.substr(head.size(), m - head.size()),
                                            trimmed(row.substr(m + mid.size()))};
    }
    return out;
}

// The country a capital question on the screen asks for.
inline std::string askedCountry(const TextScreen& s) {
    for (int r = 1; r <= kScreenRows; ++r) {
        std::string row = rowText(s, r);
        const std::string head = "Wie heißt die Hauptstadt von ";
        std::size_t at = row.find(head);
        if (at == std::string::npos) continue;
        std::string rest = row.substr(at + head.size());
        return rest.substr(0, rest.rfind(" ?"));
    }
    return {};
}

// What happened while a run was played.
struct PlayedRun {
    std::array<std::string, 6> shown;       // as shown, UTF-8
    std::array<bool, 6> interrupted{};      // a distraction came before the input
    std::array<CountryShown, 3> countries;  // the capitals screen, if there was one
    std::vector<std::string> askedCountries;
};

// Types back each string through `answer` (the shown string and the presentation number
// give the line to type); distractions are answered correctly from the screen.
using AnswerFn = std::function<std::string(const std::string& shown, int p)>;

inline std::string typedBack(const std::string& shown, int) { return shown; }

// Plays presentations 1 to 6 of a run that waits on its start screen; stops at the result box.
inline PlayedRun playRun(Driver& d, const AnswerFn& answer = typedBack) {
    PlayedRun run;
    d.press(key::kReturn);
    if (showsCapitalsToLearn(d.screen())) {
        run.countries = countriesShown(d.screen());
        d.press(key::kReturn);
    }
    for (int p = 1; p <= 6; ++p) {
        for (int guard = 0; guard < 10 && !showsInput(d.screen()); ++guard) {
            if (showsTextQuestion(d.screen())) {
                run.interrupted[static_cast<std::size_t>(p - 1)] = true;
                d.typeLine(textDistractionAnswer(d.screen()));
            } else if (showsCapitalQuestion(d.screen())) {
                run.interrupted[static_cast<std::size_t>(p - 1)] = true;
                std::string country = askedCountry(d.screen());
                run.askedCountries.push_back(country);
                for (const CountryShown& c : run.countries)
                    if (c.country == country) d.typeLine(c.capital);
            } else {
                ADD_FAILURE() << "presentation " << p << " waits on an unexpected screen\n"
                              << dump(d.screen());
                return run;
            }
        }
        std::optional<ShownString> shown = shownString(d, p);
        if (!shown) {
            ADD_FAILURE() << "presentation " << p << " showed no string";
            return run;
        }
        run.shown[static_cast<std::size_t>(p - 1)] = shown->text;
        d.typeLine(answer(shown->text, p));
    }
    return run;
}

// The result box line "   Sie haben ... Punkten erreicht." (panel (19,8), row 2).
inline std::string resultLine(const Driver& d) { return textAt(d.screen(), 19, 9, 42); }

// Writes Hauptst.TVX with 220 records: record n holds "Land <n>" and "Stadt <n>", unless
// `fill` names something else.
using CapitalFill = std::function<std::pair<std::string, std::string>(int record)>;
inline std::pair<std::string, std::string> numberedCapital(int n) {
    return {"Land " + std::to_string(n), "Stadt " + std::to_string(n)};
}

inline void writeCapitalsFile(const std::filesystem::path& dir, const CapitalFill& fill = numberedCapital,
                              int records = 220) {
    std::ofstream out(dir / "Hauptst.TVX", std::ios::binary | std::ios::trunc);
    for (int n = 1; n <= records; ++n) {
        auto [country, capital] = fill(n);
        std::string c = utf8ToCp437(country), k = utf8ToCp437(capital);
        std::string record(50, '\0');
        record[0] = static_cast<char>(c.size());
        record.replace(1, std::min<std::size_t>(c.size(), 28), c.substr(0, 28));
        record[29] = static_cast<char>(k.size());
        record.replace(30, std::min<std::size_t>(k.size(), 20), k.substr(0, 20));
        out.write(record.data(), static_cast<std::streamsize>(record.size()));
    }
}

}  // namespace tvx::test
