// SPDX-License-Identifier: GPL-3.0-or-later
// talvorex_bench: measures the real binary on a pseudo-terminal, with a screen model (libvterm)
// reading what it draws, and plain peer programs on the same kind of terminal in the same run.
// It measures; it never passes or fails on the speed of the machine.
//
//   talvorex_bench <path of talvorex>
//
// The model acts as a modern terminal: it answers the device-attribute and DECRQM queries and
// says that it knows synchronized output, so the program sends its frames bracketed; for the
// title it also plays a sixel terminal and one that answers nothing.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRows = 25, kColumns = 80;

std::int64_t nowNs() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

double ms(std::int64_t ns) { return static_cast<double>(ns) / 1e6; }

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "talvorex_bench: %s\n", what.c_str());
    std::exit(2);
}

void appendUtf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// How the terminal answers the start-up queries.
struct Peer {
    bool answers = true;                // false: not even the device attributes
    bool sixel = false;                 // attribute 4 among the device attributes
    bool kitty = false;                 // answers the kitty graphics query
    int cellWidth = 0, cellHeight = 0;  // what the kernel tells of the window's pixels; 0 nothing
    bool modelScreen = true;            // false: the bytes are only counted and timed
};

// A child on a pseudo-terminal of 80x25 and the model of the screen it draws.
class Terminal {
public:
    // Runs `child` in a new session with the terminal as its controlling terminal.
    explicit Terminal(const std::function<void()>& child, Peer peer = {}) : peer_(peer) {
        struct winsize ws {};
        ws.ws_row = kRows;
        ws.ws_col = kColumns;
        ws.ws_xpixel = static_cast<unsigned short>(kColumns * peer.cellWidth);
        ws.ws_ypixel = static_cast<unsigned short>(kRows * peer.cellHeight);
        int slave = -1;
        if (::openpty(&master_, &slave, nullptr, nullptr, &ws) != 0) fail("openpty");
        ::fcntl(master_, F_SETFD, FD_CLOEXEC);
        ptsName_ = ::ttyname(slave) ? ::ttyname(slave) : "";
        startNs_ = nowNs();
        pid_ = ::fork();
        if (pid_ < 0) fail("fork");
        if (pid_ == 0) {
            ::setsid();
            ::ioctl(slave, TIOCSCTTY, 0);
            for (int fd = 0; fd <= 2; ++fd) ::dup2(slave, fd);
            if (slave > 2) ::close(slave);
            child();
            ::_exit(127);
        }
        ::close(slave);
        vt_ = vterm_new(kRows, kColumns);
        vterm_set_utf8(vt_, 1);
        screen_ = vterm_obtain_screen(vt_);
        vterm_screen_reset(screen_, 1);
    }
    ~Terminal() {
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(master_);
        vterm_free(vt_);
    }

    int pid() const { return pid_; }
    const std::string& ptsName() const { return ptsName_; }
    std::int64_t startNs() const { return startNs_; }
    std::size_t bytes() const { return bytes_; }
    const std::string& raw() const { return raw_; }

    void type(std::string_view bytes) {
        if (::write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            fail("write to pty");
    }

    // The characters of row r from column c on (1-based), as UTF-8.
    std::string text(int r, int c, int length) const {
        std::string out;
        for (int col = c - 1; col < c - 1 + length && col < kColumns; ++col) {
            VTermScreenCell cell{};
            vterm_screen_get_cell(screen_, VTermPos{r - 1, col}, &cell);
            appendUtf8(out, cell.chars[0] ? cell.chars[0] : ' ');
        }
        return out;
    }
    std::string row(int r) const { return text(r, 1, kColumns); }
    bool shows(std::string_view text) const {
        for (int r = 1; r <= kRows; ++r)
            if (row(r).find(text) != std::string::npos) return true;
        return false;
    }

    // Reads and models what arrives until `done` holds after a chunk; returns that chunk's
    // arrival time. Fails after `timeoutMs`.
    std::int64_t until(const std::function<bool()>& done, int timeoutMs = 20000) {
        if (done()) return nowNs();
        const std::int64_t end = nowNs() + std::int64_t{timeoutMs} * 1'000'000;
        for (;;) {
            std::int64_t left = end - nowNs();
            if (left <= 0) fail("timed out; the screen shows:\n" + dump());
            if (!readChunk(static_cast<int>(left / 1'000'000) + 1)) continue;
            if (done()) return lastChunkNs_;
        }
    }
    std::int64_t untilShown(std::string_view text, int timeoutMs = 20000) {
        return until([&] { return shows(text); }, timeoutMs);
    }
    // Reads until the terminal has been quiet for `quietMs`.
    void drain(int quietMs = 30) {
        while (readChunk(quietMs)) {
        }
    }
    // Reads one chunk within timeoutMs; false when nothing came.
    bool readChunk(int timeoutMs) {
        pollfd fd{master_, POLLIN, 0};
        int n = ::poll(&fd, 1, timeoutMs);
        if (n <= 0) return false;
        char buf[65536];
        ssize_t got = ::read(master_, buf, sizeof buf);
        lastChunkNs_ = nowNs();
        if (got <= 0) {
            exited_ = true;
            return false;
        }
        std::string_view chunk(buf, static_cast<std::size_t>(got));
        bytes_ += chunk.size();
        raw_.append(chunk);
        chunkEnds_.push_back({raw_.size(), lastChunkNs_});
        answerQueries();
        if (peer_.modelScreen) {
            vterm_input_write(vt_, chunk.data(), chunk.size());
            vterm_screen_flush_damage(screen_);
        }
        return true;
    }
    // When the byte at `offset` of raw() arrived.
    std::int64_t arrivalOf(std::size_t offset) const {
        for (const auto& [end, at] : chunkEnds_)
            if (offset < end) return at;
        return lastChunkNs_;
    }
    // When the start-up queries arrived, and the first chunk after them.
    std::int64_t queriedNs() const { return queriedNs_; }
    std::int64_t afterQueriesNs() const {
        for (const auto& [end, at] : chunkEnds_)
            if (at > queriedNs_ && queriedNs_ > 0) return at;
        return 0;
    }
    int wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::string dump() const {
        std::string out;
        for (int r = 1; r <= kRows; ++r) out += "|" + row(r) + "\n";
        return out;
    }

private:
    void answerQueries() {
        // Only the start-up queries are answered, each once, as a terminal would.
        if (!answeredAttributes_ && raw_.find("\033[c") != std::string::npos) {
            answeredAttributes_ = true;
            queriedNs_ = lastChunkNs_;
            if (!peer_.answers) return;
            std::string answer;
            if (raw_.find("\033[?2026$p") != std::string::npos) answer += "\033[?2026;2$y";
            if (peer_.kitty && raw_.find("\033_Gi=31,") != std::string::npos) answer += "\033_Gi=31;OK\033\\";
            answer += peer_.sixel ? "\033[?62;4;22c" : "\033[?62;22c";
            type(answer);
        }
    }

    int master_ = -1;
    pid_t pid_ = -1;
    bool exited_ = false;
    std::string ptsName_;
    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
    std::int64_t startNs_ = 0, lastChunkNs_ = 0;
    std::size_t bytes_ = 0;
    std::string raw_;
    bool answeredAttributes_ = false;
    Peer peer_;
    std::vector<std::pair<std::size_t, std::int64_t>> chunkEnds_;  // raw() offsets and arrival times
    std::int64_t queriedNs_ = 0;
};

// ---- the process, from /proc --------------------------------------------------------------

std::int64_t cpuNs(int pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/schedstat");
    std::int64_t ns = 0;
    f >> ns;
    return ns;
}

double peakRssMb(int pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(f, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// Counts the program's write calls to its terminal (not its other files or pipes) while `work`
// runs, by attaching strace; -1 when strace is not there.
long countTerminalWrites(Terminal& t, const std::function<void()>& work) {
    if (::access("/usr/bin/strace", X_OK) != 0) {
        work();
        return -1;
    }
    fs::path log = fs::temp_directory_path() / ("talvorex-bench-strace-" + std::to_string(::getpid()));
    pid_t tracer = ::fork();
    if (tracer == 0) {
        int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        std::string pid = std::to_string(t.pid());
        ::execl("/usr/bin/strace", "strace", "-qq", "-e", "trace=write,writev,pwrite64", "-e", "signal=none",
                "-P", t.ptsName().c_str(), "-o", log.c_str(), "-p", pid.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Attached once the program's status names a tracer.
    for (int i = 0; i < 400; ++i) {
        std::ifstream status("/proc/" + std::to_string(t.pid()) + "/status");
        std::string line;
        bool traced = false;
        while (std::getline(status, line))
            if (line.rfind("TracerPid:", 0) == 0) traced = std::stoi(line.substr(10)) != 0;
        if (traced) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    work();
    ::kill(tracer, SIGINT);
    ::waitpid(tracer, nullptr, 0);
    std::ifstream f(log);
    long writes = 0;
    for (std::string line; std::getline(f, line);)
        if (line.find("write") != std::string::npos && line.find("= -1") == std::string::npos) ++writes;
    fs::remove(log);
    return writes;
}

// ---- figures ------------------------------------------------------------------------------

struct Spread {
    std::size_t n = 0;
    double median = 0, p90 = 0, max = 0;
};

Spread spread(std::vector<double> v) {
    Spread s;
    s.n = v.size();
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    auto at = [&](double q) {
        return v[std::min(v.size() - 1,
                          static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5))];
    };
    s.median = at(0.5);
    s.p90 = at(0.9);
    s.max = v.back();
    return s;
}

// ---- the program --------------------------------------------------------------------------

struct Setup {
    fs::path binary;
    fs::path dir;
};

void writeTimeFile(const fs::path& dir, int pfz) {
    const char bytes[4] = {1, 's', static_cast<char>(pfz & 0xFF), static_cast<char>(pfz >> 8)};
    std::ofstream(dir / "ZEIT.TVX", std::ios::binary).write(bytes, 4);
}

// ---- the title ----------------------------------------------------------------------------

struct TitleFigures {
    std::size_t frames = 0;
    Spread bytes;
    double cpuPerFrameMs = 0;
    double lengthMs = 0;  // from the first frame at the terminal to the last
    Spread intervalMs;
};

// The whole animation, left to run to its end: every frame arrives inside synchronized-output
// brackets, which mark it.
TitleFigures titleAnimation(const std::function<void()>& child, Peer peer) {
    peer.modelScreen = false;
    Terminal t(child, peer);
    std::int64_t cpuAtFirst = -1;
    const std::int64_t end = nowNs() + 20'000'000'000;
    while (nowNs() < end) {
        if (!t.readChunk(cpuAtFirst < 0 ? 5000 : 600)) {
            if (cpuAtFirst >= 0) break;  // quiet since the last frame: the title is complete
            continue;
        }
        if (cpuAtFirst < 0 && t.raw().find("\033[?2026h") != std::string::npos) cpuAtFirst = cpuNs(t.pid());
    }
    const std::int64_t cpu = cpuNs(t.pid()) - cpuAtFirst;
    TitleFigures f;
    std::vector<double> bytes, intervals;
    std::int64_t first = 0, previous = 0;
    const std::string& raw = t.raw();
    for (std::size_t at = raw.find("\033[?2026h"); at != std::string::npos;
         at = raw.find("\033[?2026h", at + 1)) {
        const std::size_t close = raw.find("\033[?2026l", at);
        if (close == std::string::npos) break;
        const std::int64_t arrived = t.arrivalOf(close);
        if (f.frames == 0)
            first = arrived;
        else
            intervals.push_back(ms(arrived - previous));
        previous = arrived;
        bytes.push_back(static_cast<double>(close + 8 - at));
        ++f.frames;
    }
    f.bytes = spread(bytes);
    f.intervalMs = spread(intervals);
    f.lengthMs = ms(previous - first);
    f.cpuPerFrameMs = f.frames > 0 ? ms(cpu) / static_cast<double>(f.frames) : 0;
    ::kill(t.pid(), SIGTERM);
    t.drain();
    t.wait();
    return f;
}

void printTitle(const char* name, const TitleFigures& f) {
    std::printf("  %-10s %6zu %9.0f %9.0f %11.3f %9.1f %9.1f %9.1f\n", name, f.frames, f.bytes.median,
                f.bytes.max, f.cpuPerFrameMs, f.intervalMs.median, f.intervalMs.max, f.lengthMs);
}

std::function<void()> program(const Setup& s) {
    return [s] {
        if (::chdir(s.dir.c_str()) != 0) ::_exit(126);
        ::setenv("TERM", "xterm-256color", 1);
        ::setenv("LANG", "C.UTF-8", 1);
        ::unsetenv("LINES");
        ::unsetenv("COLUMNS");
        ::execl(s.binary.c_str(), s.binary.c_str(), static_cast<char*>(nullptr));
    };
}

bool mainMenuShown(const Terminal& t) {
    return t.row(4).find("H A U P T M E N U E") != std::string::npos &&
           t.row(22).find("PROGRAMM BEENDEN") != std::string::npos;
}

std::string trimmed(std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

struct Sample {
    std::int64_t nominalNs;
    double latenessMs;
};

// One grade-1 memorize run at Prozentfaktor_Zeit 4: each string shows 100 ms per character,
// then "Bitte warten!" half as long. Both are presentations; the lateness is how much later
// than its nominal time the next screen arrived.
void memorizeRun(Terminal& t, std::vector<Sample>& samples) {
    t.type("1");
    t.untilShown("Mit RETURN geht's los!");
    t.type("\r");
    for (int p = 1; p <= 6; ++p) {
        std::string heading = std::to_string(p) + ". Vorgabe:";
        std::string shown;
        std::int64_t shownAt = t.until([&] {
            if (!t.shows(heading)) return false;
            shown = trimmed(t.text(12, 28, 25));
            return !shown.empty();
        });
        std::int64_t displayNs = 100'000'000LL * static_cast<std::int64_t>(shown.size());
        std::int64_t waitAt = t.untilShown("Bitte warten!");
        std::int64_t askedAt = t.untilShown("Bitte wiederholen:");
        samples.push_back({displayNs, ms(waitAt - shownAt - displayNs)});
        samples.push_back({displayNs / 2, ms(askedAt - waitAt - displayNs / 2)});
        t.type(shown + "\r");
    }
    t.untilShown("Punkten erreicht.");
    t.type("\r");
    t.untilShown("vergleichen?");
    t.type("n");
    t.untilShown(
        "zur\xC3\xBC"
        "ck zum HAUPTMENUE");
}

// The standard-wait comparison of the time setting at Prozentfaktor_Zeit `pfz`: the word shown,
// then shown a second time pfz x 260 ms later.
void standardWait(Terminal& t, int pfz, std::vector<Sample>& samples) {
    t.type("z");
    t.untilShown("Der zur Zeit eingestellte Prozentfaktor_Zeit");
    t.type(std::to_string(pfz) + "\r");
    t.untilShown(" Taste S ");
    t.type("S");
    t.untilShown("Nach einem nochmaligen");
    t.drain();
    t.type("\r");
    auto words = [&] {
        std::string r = t.row(19);
        std::size_t n = 0;
        for (std::size_t at = r.find("Standardwartezeit"); at != std::string::npos;
             at = r.find("Standardwartezeit", at + 1))
            ++n;
        return n;
    };
    std::int64_t first = t.until([&] { return words() == 1; });
    std::int64_t second = t.until([&] { return words() == 2; }, 60000);
    const std::int64_t nominal = 260'000'000LL * pfz;
    samples.push_back({nominal, ms(second - first - nominal)});
    t.untilShown("weiter mit RETURN");
    t.type("\r");
    t.until([&] { return mainMenuShown(t); });
}

// ---- the peers ----------------------------------------------------------------------------

// A plain program that shows a mark, sleeps one way or the other, and shows the next mark.
std::vector<double> peerLateness(const std::vector<Sample>& plan, bool useNanosleep) {
    std::vector<std::int64_t> durations;
    for (const Sample& s : plan) durations.push_back(s.nominalNs);
    Terminal t([&] {
        for (std::size_t i = 0; i < durations.size(); ++i) {
            [[maybe_unused]] ssize_t a = ::write(1, "A", 1);
            if (useNanosleep) {
                timespec d{static_cast<time_t>(durations[i] / 1'000'000'000),
                           static_cast<long>(durations[i] % 1'000'000'000)};
                while (::clock_nanosleep(CLOCK_MONOTONIC, 0, &d, &d) == EINTR) {
                }
            } else {
                ::poll(nullptr, 0, static_cast<int>(durations[i] / 1'000'000));
            }
            [[maybe_unused]] ssize_t b = ::write(1, "B", 1);
            ::usleep(20000);
        }
        ::_exit(0);
    });
    std::vector<double> lateness;
    std::size_t seen = 0;
    std::int64_t shownAt = 0;
    for (std::size_t i = 0; i < durations.size(); ++i) {
        shownAt = t.until([&] { return t.raw().find('A', seen) != std::string::npos; });
        seen = t.raw().find('A', seen) + 1;
        std::int64_t nextAt = t.until([&] { return t.raw().find('B', seen) != std::string::npos; });
        seen = t.raw().find('B', seen) + 1;
        lateness.push_back(ms(nextAt - shownAt - durations[i]));
    }
    t.wait();
    return lateness;
}

// A plain program that echoes every key with as many bytes as the program's echo: the CPU a key
// costs on this machine without any program logic.
double echoPeerCpuPerKeyMs(int keys) {
    Terminal t([] {
        struct termios raw {};
        ::tcgetattr(0, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(0, TCSANOW, &raw);
        static const char echo[] = "\033[31m\033[47m5\033[39;49m\033(B\033[m";
        for (char c = 0; ::read(0, &c, 1) == 1 && c != 'q';) {
            [[maybe_unused]] ssize_t n = ::write(1, echo, sizeof echo - 1);
        }
        ::_exit(0);
    });
    auto round = [&] {
        std::size_t before = t.raw().size();
        t.type("5");
        t.until([&] { return t.raw().size() >= before + 25; });
        t.drain(5);
    };
    for (int i = 0; i < 20; ++i) round();
    std::int64_t cpu0 = cpuNs(t.pid());
    for (int i = 0; i < keys; ++i) round();
    double perKey = ms(cpuNs(t.pid()) - cpu0) / keys;
    t.type("q");
    t.wait();
    return perKey;
}

// ---- the report ---------------------------------------------------------------------------

void printSpread(const char* name, const Spread& s) {
    std::printf("  %-34s %4zu %9.3f %9.3f %9.3f\n", name, s.n, s.median, s.p90, s.max);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: talvorex_bench <path of talvorex>\n");
        return 2;
    }
    ::signal(SIGPIPE, SIG_IGN);
    Setup setup{fs::absolute(argv[1]),
                fs::temp_directory_path() / ("talvorex-bench-" + std::to_string(::getpid()))};
    fs::create_directories(setup.dir);
    std::fprintf(stderr, "talvorex_bench: about two minutes ...\n");

    // Start-up: exec to the whole main menu on screen, in a calibrated directory. The title
    // comes first; a Return typed ahead completes it at once and leads on, as it does for a
    // user who presses Return while it grows.
    writeTimeFile(setup.dir, 4);
    std::vector<double> startUp, startUpSilent, queries, queriesSilent;
    for (int i = 0; i < 10; ++i)
        for (bool answers : {true, false}) {
            Terminal t(program(setup), {.answers = answers});
            t.type("\r");
            std::int64_t shown = t.until([&] { return mainMenuShown(t); });
            (answers ? startUp : startUpSilent).push_back(ms(shown - t.startNs()));
            (answers ? queries : queriesSilent).push_back(ms(t.afterQueriesNs() - t.queriedNs()));
            ::kill(t.pid(), SIGTERM);
            t.drain();
            t.wait();
        }

    // The title left to run: in symbols, and in sixel and kitty on terminals of 10x20-pixel cells.
    const TitleFigures symbolTitle = titleAnimation(program(setup), {});
    const TitleFigures sixelTitle =
        titleAnimation(program(setup), {.sixel = true, .cellWidth = 10, .cellHeight = 20});
    const TitleFigures kittyTitle =
        titleAnimation(program(setup), {.kitty = true, .cellWidth = 10, .cellHeight = 20});

    Terminal t(program(setup));
    t.type("\r");
    t.until([&] { return mainMenuShown(t); });
    t.drain(100);

    std::int64_t cpu0 = cpuNs(t.pid());
    std::this_thread::sleep_for(std::chrono::seconds(10));
    double idleMenuMs = ms(cpuNs(t.pid()) - cpu0);

    // Full-screen changes: the main menu and the about box in turn.
    std::vector<double> fullBytes;
    const int fullChanges = 20;
    long fullWrites = countTerminalWrites(t, [&] {
        for (int i = 0; i < fullChanges / 2; ++i) {
            std::size_t b0 = t.bytes();
            t.type("i");
            t.untilShown("TALVOREX 1.0");
            t.drain();
            std::size_t b1 = t.bytes();
            t.type("x");
            t.until([&] { return mainMenuShown(t); });
            t.drain();
            fullBytes.push_back(static_cast<double>(b1 - b0));
            fullBytes.push_back(static_cast<double>(t.bytes() - b1));
        }
    });

    // Presentations.
    std::vector<Sample> samples;
    t.type("r");
    t.untilShown("Wollen Sie St");
    t.type("n");
    t.untilShown(" Jetzt: aus ");
    t.type("m");
    t.untilShown("M E R K E N und W I E D E R G E B E N");
    for (int run = 0; run < 3; ++run) memorizeRun(t, samples);
    t.type("\033");
    t.until([&] { return mainMenuShown(t); });
    for (int pfz : {1, 2, 4, 8}) standardWait(t, pfz, samples);

    // Keys: a digit echoed in the time setting's entry field, and Backspace.
    t.type("z");
    t.untilShown("Der zur Zeit eingestellte Prozentfaktor_Zeit");
    t.drain();
    // The entry field follows "RETURN-Taste:" on row 19.
    auto entry = [&] { return trimmed(t.text(19, 57, 12)); };
    std::vector<double> echoMs, echoBytes;
    auto echoRound = [&] {
        std::size_t b0 = t.bytes();
        std::int64_t sent = nowNs();
        t.type("5");
        std::int64_t echoed = t.until([&] { return entry() == "5"; });
        t.drain(5);
        echoMs.push_back(ms(echoed - sent));
        echoBytes.push_back(static_cast<double>(t.bytes() - b0));
        t.type("\x7f");
        t.until([&] { return entry().empty(); });
        t.drain(5);
    };
    for (int i = 0; i < 20; ++i) echoRound();  // warm up
    echoMs.clear();
    echoBytes.clear();
    const int cpuKeys = 200;
    std::int64_t keyCpu0 = cpuNs(t.pid());
    for (int i = 0; i < cpuKeys / 2; ++i) echoRound();
    double cpuPerKeyMs = ms(cpuNs(t.pid()) - keyCpu0) / cpuKeys;
    Spread echo = spread(echoMs);
    Spread bytesPerEcho = spread(echoBytes);
    const int tracedEchoes = 20;
    long echoWrites = countTerminalWrites(t, [&] {
        for (int i = 0; i < tracedEchoes; ++i) {
            t.type("5");
            t.until([&] { return entry() == "5"; });
            t.drain(5);
            t.type("\x7f");
            t.until([&] { return entry().empty(); });
            t.drain(5);
        }
    });
    double rssMb = peakRssMb(t.pid());
    ::kill(t.pid(), SIGTERM);
    t.drain();
    t.wait();

    // A long wait: the first-start calibration waits 26 s.
    fs::remove(setup.dir / "ZEIT.TVX");
    double idleWaitMs = 0;
    {
        Terminal c(program(setup));
        c.type("\r");  // past the title
        c.untilShown("Haben Sie bitte ein wenig Geduld!!!");
        c.drain(100);
        std::int64_t w0 = cpuNs(c.pid());
        std::this_thread::sleep_for(std::chrono::seconds(10));
        idleWaitMs = ms(cpuNs(c.pid()) - w0);
        ::kill(c.pid(), SIGTERM);
        c.drain();
        c.wait();
    }
    fs::remove_all(setup.dir);

    double echoPeerCpu = echoPeerCpuPerKeyMs(cpuKeys);
    std::vector<double> programLateness;
    for (const Sample& s : samples) programLateness.push_back(s.latenessMs);
    Spread mine = spread(programLateness);
    Spread nanosleepPeer = spread(peerLateness(samples, true));
    Spread pollPeer = spread(peerLateness(samples, false));
    std::int64_t shortest = samples.front().nominalNs, longest = shortest;
    for (const Sample& s : samples) {
        shortest = std::min(shortest, s.nominalNs);
        longest = std::max(longest, s.nominalNs);
    }

    std::printf(
        "TALVOREX bench: talvorex on an 80x25 pseudo-terminal (xterm-256color, synchronized output)\n\n");
    std::printf("presentation lateness at the pty, ms  (%.0f to %.0f ms nominal)\n", ms(shortest),
                ms(longest));
    std::printf("  %-34s %4s %9s %9s %9s\n", "", "n", "median", "p90", "max");
    printSpread("talvorex", mine);
    printSpread("clock_nanosleep peer", nanosleepPeer);
    printSpread("poll peer", pollPeer);
    std::printf("  %-34s %14.2f\n", "median ratio talvorex / nanosleep",
                nanosleepPeer.median > 0 ? mine.median / nanosleepPeer.median : 0.0);
    std::printf("  %-34s %14.3f\n", "max talvorex - max nanosleep, ms", mine.max - nanosleepPeer.max);
    std::vector<Sample> worst = samples;
    std::sort(worst.begin(), worst.end(),
              [](const Sample& a, const Sample& b) { return a.latenessMs > b.latenessMs; });
    std::printf("  talvorex's latest, ms late (nominal ms):");
    for (std::size_t i = 0; i < std::min<std::size_t>(3, worst.size()); ++i)
        std::printf(" %.3f (%.0f)", worst[i].latenessMs, ms(worst[i].nominalNs));
    std::printf("\n");
    std::printf("\n");
    Spread start = spread(startUp), startSilent = spread(startUpSilent);
    std::printf("%-48s %9.2f ms (median of %zu, max %.2f)\n", "exec to the main menu (title passed)",
                start.median, start.n, start.max);
    std::printf("%-48s %9.2f ms (median of %zu, max %.2f)\n", "  the same, the terminal answering nothing",
                startSilent.median, startSilent.n, startSilent.max);
    Spread asked = spread(queries), askedSilent = spread(queriesSilent);
    std::printf("%-48s %9.2f ms (max %.2f)\n", "start-up queries, the terminal answering", asked.median,
                asked.max);
    std::printf("%-48s %9.2f ms (max %.2f)\n", "start-up queries, the terminal answering nothing",
                askedSilent.median, askedSilent.max);
    std::printf("%-48s %9.3f ms (p90 %.3f, max %.3f, n %zu)\n", "key to echo", echo.median, echo.p90,
                echo.max, echo.n);
    Spread full = spread(fullBytes);
    std::printf("%-48s %9.0f B  (menu/about box, min %.0f, max %.0f)\n", "bytes per full-screen change",
                full.median, *std::min_element(fullBytes.begin(), fullBytes.end()), full.max);
    if (fullWrites >= 0)
        std::printf("%-48s %9.2f\n", "writes per full-screen change",
                    static_cast<double>(fullWrites) / fullChanges);
    else
        std::printf("%-48s %9s (strace missing)\n", "writes per full-screen change", "n/a");
    std::printf("%-48s %9.0f B  (max %.0f)\n", "bytes per echo", bytesPerEcho.median, bytesPerEcho.max);
    if (echoWrites >= 0)
        std::printf("%-48s %9.2f\n", "writes per echo (digit or Backspace)",
                    static_cast<double>(echoWrites) / (2 * tracedEchoes));
    else
        std::printf("%-48s %9s (strace missing)\n", "writes per echo", "n/a");
    std::printf("%-48s %9.3f ms\n", "CPU per key (digit or Backspace, with its echo)", cpuPerKeyMs);
    std::printf("%-48s %9.3f ms\n", "CPU per key of a plain echo peer", echoPeerCpu);
    std::printf("%-48s %9.3f ms\n", "idle CPU over 10 s in the main menu", idleMenuMs);
    std::printf("%-48s %9.3f ms\n", "idle CPU over 10 s in a long wait", idleWaitMs);
    std::printf("%-48s %9.1f MB\n", "peak RSS", rssMb);
    std::printf("\ntitle animation (left to run; ms and bytes per frame)\n");
    std::printf("  %-10s %6s %9s %9s %11s %9s %9s %9s\n", "", "frames", "bytes", "max", "CPU ms", "interval",
                "max", "length");
    printTitle("symbols", symbolTitle);
    printTitle("sixel", sixelTitle);
    printTitle("kitty", kittyTitle);
    return 0;
}
