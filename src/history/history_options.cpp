// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/history_options.h"

#include <langinfo.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <optional>
#include <sstream>
#include <string_view>

#include "console/pager.h"
#include "console/terminal_background.h"
#include "history/best_export.h"

namespace tvx {

namespace {

bool isSet(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0';
}

// The width a chart takes where no terminal tells its own.
int columnsWithoutTerminal() {
    if (const char* c = std::getenv("COLUMNS")) {
        int n = 0;
        auto [end, ec] = std::from_chars(c, c + std::strlen(c), n);
        if (ec == std::errc{} && *end == '\0' && n > 0) return n;
    }
    return 80;
}

// The program itself treats the plain C locale as UTF-8; the chart follows it.
bool utf8Locale() {
    // Adopts the locale of the environment, which nl_langinfo below depends on. A locale the
    // system does not know gives null and counts as UTF-8.
    const char* ctype = std::setlocale(LC_CTYPE, "");
    if (ctype == nullptr || std::strcmp(ctype, "C") == 0 || std::strcmp(ctype, "POSIX") == 0) return true;
    return std::strcmp(::nl_langinfo(CODESET), "UTF-8") == 0;
}

// Text that does not fit above the prompt of the terminal it is meant for goes through the
// pager; into a pipe or a file, or when no pager starts, it goes as it is.
int showText(const std::string& text) {
    if (const auto size = terminalSize(STDOUT_FILENO); size && needsPager(text, *size)) {
        const std::string_view input = text;
        if (runPager({}, &input).started) return 0;
    }
    std::cout << text;
    std::cout.flush();
    // Tested after the flush, because a full disk may show only when the buffered text is really
    // written.
    if (!std::cout) {
        std::cerr << "talvorex: Die Ausgabe konnte nicht geschrieben werden.\n";
        return 1;
    }
    return 0;
}

}  // namespace

ChartStyle terminalChartStyle(int fd) {
    ChartStyle style;
    if (const auto size = terminalSize(fd)) {
        style.width = size->columns;
        style.rows = size->rows;
    } else {
        style.width = columnsWithoutTerminal();
    }
    const char* term = std::getenv("TERM");
    style.colour = ::isatty(fd) && term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0 &&
                   !isSet("NO_COLOR");
    style.unicode = utf8Locale();
    return style;
}

GradePalette gradePalette(std::optional<BackgroundQuestion>& question, int inFd, int outFd) {
    const char* term = std::getenv("TERM");
    // The console's own terminal is black behind, and would print the question.
    if (term != nullptr && std::string_view(term).starts_with("linux")) return GradePalette::LinuxConsole;
    Background background = backgroundFromColorFgBg(std::getenv("COLORFGBG"));
    if (background == Background::Unknown) {
        question.emplace(inFd, outFd);
        background = question->background();
    }
    switch (background) {
        case Background::Dark: return GradePalette::Dark;
        case Background::Light: return GradePalette::Light;
        case Background::Unknown: break;
    }
    return GradePalette::Unknown;
}

std::int32_t localToday() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    if (::localtime_r(&now, &tm) == nullptr) return 0;
    using namespace std::chrono;
    year_month_day d{year{tm.tm_year + 1900}, month{static_cast<unsigned>(tm.tm_mon + 1)},
                     day{static_cast<unsigned>(tm.tm_mday)}};
    // Counts the local calendar date as if it were UTC, just as parseStamp does, so the two day
    // numbers can be compared.
    return static_cast<std::int32_t>(sys_days{d}.time_since_epoch().count());
}

int historyOption(const std::vector<std::string>& args) {
    const std::vector<std::string> words(args.begin() + (args.empty() ? 0 : 1), args.end());
    ChartStyle style = terminalChartStyle(STDOUT_FILENO);
    // Asked before the file is read: a terminal that answers late has until the text is shown.
    std::optional<BackgroundQuestion> question;
    if (style.colour) style.palette = gradePalette(question, STDIN_FILENO, STDOUT_FILENO);
    std::ostringstream text;
    const int code = showHistory(words, ".", style, localToday(), text, std::cerr);
    if (question) question->finish();
    return code == 0 ? showText(text.str()) : code;
}

int exportOption(const std::vector<std::string>& args) {
    if (args.size() > 1) {
        std::cerr << "talvorex: --export nimmt keine weiteren Angaben.\n";
        return 2;
    }
    return exportBestValues(".", std::cout, std::cerr);
}

}  // namespace tvx
