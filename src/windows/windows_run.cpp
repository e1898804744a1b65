// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/windows_run.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "memorize/memorize_run.h"
#include "memorize/symbol_strings.h"
#include "shell/dialogs.h"
#include "shell/screen_kit.h"
#include "shell/start_screens.h"
#include "windows/windows_evaluation.h"
#include "windows/windows_menu.h"

namespace tvx {

namespace {

// Runs the windows exercise: shows symbols in windows one after another, asks for them again and
// counts the matches. runMemorizeWindows turns the menu key into a setup and starts the
// four-window or nine-window form. Both reset s.windowsRun through passStartScreen, then go
// through three tasks of showing, requesting, asking and comparing, with all results kept in that
// record. A window's expected text must be set before its answer is padded and compared. A
// confirmed break-off returns before showWindowsEvaluation, so such a run is neither scored nor
// recorded.
constexpr std::string_view kSlogan =
    "* Wer viel weiß, kann auch viel vergessen. Aber: Wer nichts weiß, .. *"_cp;
constexpr int kTasks = 3;
constexpr std::size_t kFieldLength = 10;
constexpr int kWindowWidth = 17;
// Serves as the set of filled windows and as the order of asking, which stays 2, 4, 6, 8 even when
// the windows were shown in random order.
constexpr std::uint8_t kCross[] = {2, 4, 6, 8};

constexpr ShadowPanel kTaskBox{34, 9, 48, 11};  // cyan, white text
constexpr ShadowPanel kRequestBox{29, 9, 53, 11};

// One character lands in column 9, ten start in column 4. Up to 15 characters stay between the
// frame's columns 1 and 17.
int centredColumn(std::size_t length) { return (kWindowWidth - static_cast<int>(length)) / 2 + 1; }

// Applied to both the shown and the typed text, so "a b" and "AB" compare as equal. It works on
// its own copy, and the caller's text keeps its blanks.
std::string normalised(std::string text) {
    removeBlanks(text);
    upperCaseText(text);
    return text;
}

// The banner's own characters under the start panel's shadow.
constexpr ScreenText kUnderShadow[] = {
    {27, 1, "iß"_cp}, {27, 2, "ß,"_cp}, {1, 3, "sen. Aber: Wer nichts weiß,"_cp}};

// The abort question after Esc; true when the user confirmed it and the run ends.
bool abortConfirmed(Session& s) {
    // Assigned whatever the answer, so declining leaves aborted false and the run goes on.
    s.windowsRun.aborted = abortWanted(s, 'f');
    return s.windowsRun.aborted;
}

// A fresh record and the start screen; false when the user broke the run off there.
bool passStartScreen(Session& s) {
    // compare only ever adds to a task's correct count, so without this reset the matches of the
    // previous run would count again.
    s.windowsRun = WindowsRun{};
    wholeScreen(s);
    clearWindow(s);
    showBannerScreen(s, colour::kBlue, colour::kGreen, 25, kSlogan);
    drawStartPanel(s, colour::kCyan, kUnderShadow);
    hideCursor(s);
    s.windowsRun.aborted = !passStartPanel(s, 'f');
    setColours(s, colour::kBlue, colour::kWhite);
    return !s.windowsRun.aborted;
}

void waitScaled(Session& s, const WindowsSetup& setup, std::int64_t nominalMs) {
    s.con.waitMs(scaledMs(setup.timeFactorPercent, nominalMs));
}

void showTaskBox(Session& s, const WindowsSetup& setup, int task) {
    clearScreenBlue(s);
    drawShadowPanel(s, kTaskBox);
    hideCursor(s);
    writeAt(s, 4, 2, "Aufgabe " + std::to_string(task) + ":");
    waitScaled(s, setup, 10000);
    eraseShadowPanel(s, kTaskBox);
    clearScreenBlue(s);
}

// Keys typed while the windows were shown are still waiting: every one is dropped, but when
// the last of them is Esc the user is asked. False when the run ends here.
bool goesOnAfterWindow(Session& s) { return readWaitingKeys(s) != key::kEsc || !abortConfirmed(s); }

// The request to type back; nothing typed before the first window is asked reaches an answer.
void showRequestBox(Session& s, const WindowsSetup& setup, std::string_view text) {
    clearScreenBlue(s);
    drawShadowPanel(s, kRequestBox);
    writeAt(s, 5, 2, text);
    waitScaled(s, setup, 10000);
    // Emptied after the wait, so that keys typed during it are dropped too. The result is ignored:
    // Esc typed here does not raise the abort question.
    readWaitingKeys(s);
    eraseShadowPanel(s, kRequestBox);
    clearScreenBlue(s);
}

// Makes window k the active one and leaves it so; the positions used until closeWindow count from
// its corner.
void openWindow(Session& s, int k) {
    const WindowRect& r = DisplayGrid[static_cast<std::size_t>(k - 1)];
    window(s, r.x1, r.y1, r.x2, r.y2);
    drawFrameInColours(s, 1, 1, kWindowWidth, 5, colour::kBlue, colour::kWhite);
}

// The open window vanishes into the blue screen.
void closeWindow(Session& s) {
    // Blue on blue hides contents and frame alike. This acts on the active window, so nothing may
    // select another one between openWindow and this call.
    clearInColours(s, colour::kBlue, colour::kBlue);
    drawFrameInColours(s, 1, 1, kWindowWidth, 5, colour::kBlue, colour::kBlue);
}

void setShown(WindowContents& w, std::string shown) {
    // Has to come before the move below, which gives the text away. Shown "a b" yields the
    // expected text "AB".
    w.expected = normalised(shown);
    w.shown = std::move(shown);
}

std::string newSymbols(Session& s, const WindowsSetup& setup) {
    makeWindowStrings(s, setup.symbolsPerWindow, setup.range, setup.base);
    return s.symbols.windowStrings[0];
}

// Opens window k with its content for the display time; false when the user broke off after it.
bool showWindow(Session& s, const WindowContents& w, int k, std::int64_t displayMs) {
    openWindow(s, k);
    writeAt(s, centredColumn(w.shown.size()), 3, w.shown);
    s.con.waitMs(displayMs);
    closeWindow(s);
    // Keys are looked at only after the display time has passed and the window is gone, so the
    // abort question never appears beside the symbols.
    return goesOnAfterWindow(s);
}

// The field on the window's middle line. The text stays centred as it grows, as the
// evaluation shows it, so that ten characters never reach the frame.
void drawField(Session& s, const std::string& text) {
    // Centred text shifts as its length changes, so all 15 inner columns are blanked first. Going
    // from two characters to one moves the start from column 8 to 9 and would otherwise leave the
    // old one in column 8.
    writeAt(s, 2, 3, std::string(kWindowWidth - 2, ' '));
    writeAt(s, centredColumn(text.size()), 3, text);
}

// Returns the line as typed, possibly empty, which is the right reply for an empty window. Blanks
// are accepted and count towards the ten characters, although they are removed before comparing.
std::string readField(Session& s) {
    std::string text;
    for (;;) {
        int k = readKey(s);
        if (k == key::kReturn) return text;
        if (k == key::kExtended) {
            if (keyPressed(s)) readKey(s);  // the second code of a cursor or function key
            continue;
        }
        if (k == key::kBackspace) {
            if (text.empty()) continue;
            text.pop_back();
        } else if (k < 32 || text.size() >= kFieldLength) {
            // Control codes and characters beyond the tenth are dropped without redrawing the
            // field.
            continue;
        } else {
            text += static_cast<char>(k);
        }
        drawField(s, text);
    }
}

void askWindow(Session& s, WindowContents& w, int k) {
    openWindow(s, k);
    showCursor(s);
    writeAt(s, 9, 3, " ");
    gotoXY(s, 9, 3);
    w.typed = readField(s);
    w.answer = normalised(w.typed);
    // Gives a short answer one character for each expected symbol: "a" typed for "A7" becomes
    // "A+". Longer answers are left uncut.
    if (w.answer.size() < w.expected.size()) w.answer.append(w.expected.size() - w.answer.size(), '+');
    closeWindow(s);
}

// Compares position by position: expected "ABC" against "ACB" gives "wff" and adds one. Surplus
// typed symbols are ignored. Call it once per window and task, since the count accumulates.
void compare(WindowContents& w, WindowsTask& task, int symbolsPerWindow) {
    w.marks.clear();
    for (std::size_t m = 0; m < static_cast<std::size_t>(symbolsPerWindow); ++m) {
        bool right = m < w.expected.size() && m < w.answer.size() && w.answer[m] == w.expected[m];
        w.marks += right ? 'w' : 'f';
        if (right) ++task.correct;
    }
}

std::vector<std::uint8_t> crossOrder(Session& s, bool random) {
    std::vector<std::uint8_t> left(std::begin(kCross), std::end(kCross));
    if (!random) return left;
    std::vector<std::uint8_t> order;
    while (!left.empty()) {
        // Drawing from the shrinking list yields each window exactly once. With 2, 4, 6, 8 left,
        // index 2 takes 6 and leaves 2, 4, 8.
        auto i = static_cast<std::size_t>(s.con.random(static_cast<int>(left.size())));
        order.push_back(left[i]);
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return order;
}

void drawDigitWindows(Session& s, WindowsRun& run) {
    s.con.reseedFromClock();
    auto begin = run.digitWindows.begin();
    for (auto it = begin; it != run.digitWindows.end(); ++it) {
        // Draws again while the number already occurs among the earlier entries; find returns it
        // only when there is none. Four different numbers out of nine always exist, so a free one
        // remains.
        do {
            *it = static_cast<std::uint8_t>(1 + s.con.random(9));
        } while (std::find(begin, it, *it) != it);
    }
}

// Valid for the current task only, because drawDigitWindows overwrites the numbers for the next
// one.
bool isDigitWindow(const WindowsRun& run, int k) {
    return std::find(run.digitWindows.begin(), run.digitWindows.end(), k) != run.digitWindows.end();
}

EvaluationSetup evaluationSetup(const WindowsSetup& setup, bool digits) {
    return {setup.grade, setup.symbolsPerWindow, setup.prozentfaktorZeit, digits, setup.randomOrder};
}

// The last symbol number, base + range - 1, decides: an alphabet reaching past kDigitRange counts
// as letters, worth one point more per symbol.
bool digitAlphabet(const WindowsSetup& setup) { return setup.base + setup.range - 1 <= kDigitRange; }

}  // namespace

void runFourWindows(Session& s, const WindowsSetup& setup) {
    if (!passStartScreen(s)) return;
    WindowsRun& run = s.windowsRun;
    run.digits = digitAlphabet(setup);
    // Before scaling, 10 seconds for grade 1 and 12 for grade 3.
    const std::int64_t displayMs = scaledMs(setup.timeFactorPercent, 10000 + 1000LL * (setup.grade - 1));
    for (int t = 1; t <= kTasks; ++t) {
        WindowsTask& task = run.tasks[static_cast<std::size_t>(t - 1)];
        run.order = crossOrder(s, setup.randomOrder);
        for (int k : {1, 3, 5, 7}) setShown(run.at(t, k), "-");
        showTaskBox(s, setup, t);
        for (int k : run.order) {
            setShown(run.at(t, k), newSymbols(s, setup));
            if (!showWindow(s, run.at(t, k), k, displayMs)) return;
        }
        showRequestBox(s, setup, "Bitte wiederholen:");
        for (int k : kCross) {
            askWindow(s, run.at(t, k), k);
            compare(run.at(t, k), task, setup.symbolsPerWindow);
        }
    }
    showWindowsEvaluation(s, WindowsVariant::Four, evaluationSetup(setup, run.digits));
}

void runNineWindows(Session& s, const WindowsSetup& setup) {
    if (!passStartScreen(s)) return;
    WindowsRun& run = s.windowsRun;
    run.digits = digitAlphabet(setup);
    const std::int64_t displayMs = scaledMs(setup.timeFactorPercent, 10000 + 400LL * (setup.grade - 1));
    for (int t = 1; t <= kTasks; ++t) {
        WindowsTask& task = run.tasks[static_cast<std::size_t>(t - 1)];
        run.order = {1, 2, 3, 4, 5, 6, 7, 8, 9};
        showTaskBox(s, setup, t);
        // Must come before the windows are filled, since isDigitWindow decides below which four
        // receive symbols.
        drawDigitWindows(s, run);
        clearScreenBlue(s);
        for (int k : run.order) {
            // The other five get an empty text but are opened for just as long, and must be
            // remembered as empty.
            setShown(run.at(t, k), isDigitWindow(run, k) ? newSymbols(s, setup) : std::string());
            if (!showWindow(s, run.at(t, k), k, displayMs)) return;
        }
        showRequestBox(s, setup, "Bitte wiederholen: ");
        for (int k = 1; k <= 9; ++k) askWindow(s, run.at(t, k), k);
        // What was typed into an empty window is kept for the evaluation but never scored.
        for (int k = 1; k <= 9; ++k) {
            if (isDigitWindow(run, k)) {
                compare(run.at(t, k), task, setup.symbolsPerWindow);
            } else {
                run.at(t, k).marks.clear();
            }
        }
    }
    showWindowsEvaluation(s, WindowsVariant::Nine, evaluationSetup(setup, run.digits));
}

void runMemorizeWindows(Session& s, int gradeKey) {
    clearScreenBlue(s);
    // The time values are copied at the start and the grade stays 0 until a case sets it, so each
    // case that starts a run has to do so.
    WindowsSetup setup{
        s.time.timeFactorPercent, s.time.prozentfaktorZeit, 0, 1, kDigitRange, kDigitBase, false};
    switch (gradeKey) {
        case '1':
            setup.grade = 1;
            runFourWindows(s, setup);
            break;
        case '2':
            setup.grade = 2;
            runNineWindows(s, setup);
            break;
        case '3':
            setup.grade = 3;
            // Besides mixing the order of showing, this adds one point per symbol in
            // pointsPerSymbol.
            setup.randomOrder = true;
            runFourWindows(s, setup);
            break;
        case '?':
        case key::kSharpS: showWindowsHelp(s); break;
        // Any other key has no effect beyond the cleared screen.
        default: break;
    }
}

}  // namespace tvx
