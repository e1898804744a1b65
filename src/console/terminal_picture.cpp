// Pictures on the real terminal through libchafa.
//
// The picture is written straight to the terminal, past curses, which therefore keeps a
// cleared screen in mind while a picture is up; taking the picture away clears the terminal
// for real, so the next present draws every cell.
#define NCURSES_WIDECHAR 1
#include <chafa.h>
#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "console/terminal_backend.h"

namespace tvx {

namespace {

constexpr double kPictureAspect = 4.0 / 3.0;
// Cells of unknown size are taken to be twice as high as wide.
constexpr int kDefaultCellWidth = 8, kDefaultCellHeight = 16;
constexpr std::string_view kKittyDeleteAll = "\033_Ga=d,d=A,q=2\033\\";

void writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EAGAIN) {
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 100);
        } else if (n < 0 && errno != EINTR) {
            return;
        }
    }
}

std::string cursorTo(int row, int column) {
    return "\033[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

}  // namespace

PictureLayout pictureLayoutFor(int terminalColumns, int terminalRows, int cellWidth, int cellHeight,
                               bool pixelGraphics, int pictureWidth, int pictureHeight) {
    if (cellWidth <= 0 || cellHeight <= 0) {
        cellWidth = kDefaultCellWidth;
        cellHeight = kDefaultCellHeight;
    }
    PictureLayout l;
    l.columns = kScreenColumns;
    l.rows = pixelGraphics ? kScreenRows - 1 : kScreenRows;
    l.column = terminalColumns > kScreenColumns ? (terminalColumns - kScreenColumns) / 2 : 0;
    l.row = terminalRows > kScreenRows ? (terminalRows - kScreenRows) / 2 : 0;
    const double areaAspect =
        static_cast<double>(l.columns * cellWidth) / static_cast<double>(l.rows * cellHeight);
    l.paddedWidth = pictureWidth;
    l.paddedHeight = pictureHeight;
    if (areaAspect >= kPictureAspect)
        l.paddedWidth = static_cast<int>(std::lround(pictureWidth * areaAspect / kPictureAspect));
    else
        l.paddedHeight = static_cast<int>(std::lround(pictureHeight * kPictureAspect / areaAspect));
    l.padLeft = (l.paddedWidth - pictureWidth) / 2;
    l.padTop = (l.paddedHeight - pictureHeight) / 2;
    return l;
}

struct TerminalBackend::PictureState {
    ChafaTermInfo* termInfo = nullptr;
    ChafaPixelMode pixelMode = CHAFA_PIXEL_MODE_SYMBOLS;
    ChafaCanvasMode canvasMode = CHAFA_CANVAS_MODE_INDEXED_8;
    bool linuxConsole = false;

    Picture picture;
    bool shown = false;
    // The canvas of the current layout, and the rows of symbols on the terminal now.
    ChafaCanvas* canvas = nullptr;
    PictureLayout layout;
    int cellWidth = 0, cellHeight = 0;
    std::vector<std::string> rowsShown;

    void dropCanvas() {
        if (canvas != nullptr) chafa_canvas_unref(canvas);
        canvas = nullptr;
        rowsShown.clear();
    }
};

void TerminalBackend::PictureStateDeleter::operator()(PictureState* state) const {
    state->dropCanvas();
    if (state->termInfo != nullptr) chafa_term_info_unref(state->termInfo);
    delete state;
}

bool TerminalBackend::canShowPictures() {
    if (!active_ || hungUp_) return false;
    if (COLS < kScreenColumns || LINES < kScreenRows) return false;
    if (!has_colors() || COLORS < 8) return false;
    // Symbols need a terminal that takes UTF-8.
    return std::strcmp(::nl_langinfo(CODESET), "UTF-8") == 0;
}

void TerminalBackend::showPicture(const Picture& picture) {
    if (!active_ || hungUp_) return;
    if (!picture_) {
        picture_.reset(new PictureState);
        PictureState& p = *picture_;
        gchar** env = g_get_environ();
        if (options_.termName != nullptr) env = g_environ_setenv(env, "TERM", options_.termName, TRUE);
        const gchar* term = g_environ_getenv(env, "TERM");
        p.linuxConsole = term != nullptr && std::strncmp(term, "linux", 5) == 0;
        // tmux passes no graphics through reliably: symbols there.
        const bool inTmux = g_environ_getenv(env, "TMUX") != nullptr;
        p.termInfo = chafa_term_db_detect(chafa_term_db_get_default(), env);
        g_strfreev(env);
        ChafaTermInfo* ti = p.termInfo;
        if (!inTmux) {
            if (chafa_term_info_have_seq(ti, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1))
                p.pixelMode = CHAFA_PIXEL_MODE_KITTY;
            else if (chafa_term_info_have_seq(ti, CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE))
                p.pixelMode = CHAFA_PIXEL_MODE_ITERM2;
            else if (chafa_term_info_have_seq(ti, CHAFA_TERM_SEQ_BEGIN_SIXELS))
                p.pixelMode = CHAFA_PIXEL_MODE_SIXELS;
        }
        if (COLORS >= 256 && chafa_term_info_have_seq(ti, CHAFA_TERM_SEQ_SET_COLOR_FGBG_DIRECT))
            p.canvasMode = CHAFA_CANVAS_MODE_TRUECOLOR;
        else if (COLORS >= 256 && chafa_term_info_have_seq(ti, CHAFA_TERM_SEQ_SET_COLOR_FGBG_256))
            p.canvasMode = CHAFA_CANVAS_MODE_INDEXED_240;
        else if (COLORS >= 16)
            p.canvasMode = CHAFA_CANVAS_MODE_INDEXED_16;
    }
    if (!picture_->shown) {
        // The first picture: curses enters its screen, cleared and without a cursor.
        erase();
        curs_set(0);
        refresh();
    }
    picture_->picture = picture;
    picture_->shown = true;
    drawPicture();
}

void TerminalBackend::drawPicture() {
    PictureState& p = *picture_;
    const Picture& pic = p.picture;
    if (pic.width <= 0 || pic.height <= 0 ||
        pic.pixels.size() != static_cast<std::size_t>(pic.width) * pic.height)
        return;
    struct winsize ws {};
    int cellWidth = 0, cellHeight = 0;
    if (::ioctl(options_.outFd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0 && ws.ws_xpixel > 0 &&
        ws.ws_ypixel > 0) {
        cellWidth = ws.ws_xpixel / ws.ws_col;
        cellHeight = ws.ws_ypixel / ws.ws_row;
    }
    // Pixel graphics need the cell size to come out right.
    const ChafaPixelMode mode = cellWidth > 0 && cellHeight > 0 ? p.pixelMode : CHAFA_PIXEL_MODE_SYMBOLS;
    const bool pixels = mode != CHAFA_PIXEL_MODE_SYMBOLS;
    const PictureLayout layout =
        pictureLayoutFor(COLS, LINES, cellWidth, cellHeight, pixels, pic.width, pic.height);

    if (p.canvas == nullptr || !(layout == p.layout) || cellWidth != p.cellWidth ||
        cellHeight != p.cellHeight) {
        p.dropCanvas();
        ChafaCanvasConfig* config = chafa_canvas_config_new();
        chafa_canvas_config_set_geometry(config, layout.columns, layout.rows);
        chafa_canvas_config_set_pixel_mode(config, mode);
        chafa_canvas_config_set_canvas_mode(config, p.canvasMode);
        if (pixels) chafa_canvas_config_set_cell_geometry(config, cellWidth, cellHeight);
        ChafaSymbolMap* symbols = chafa_symbol_map_new();
        if (p.linuxConsole) {
            // The console's font has the half blocks, not the finer ones.
            chafa_symbol_map_add_by_tags(
                symbols, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_HALF | CHAFA_SYMBOL_TAG_SOLID |
                                                      CHAFA_SYMBOL_TAG_SPACE));
        } else {
            chafa_symbol_map_add_by_tags(
                symbols, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_SPACE));
            chafa_symbol_map_remove_by_tags(symbols, CHAFA_SYMBOL_TAG_WIDE);
        }
        chafa_canvas_config_set_symbol_map(config, symbols);
        chafa_symbol_map_unref(symbols);
        p.canvas = chafa_canvas_new(config);
        chafa_canvas_config_unref(config);
        p.layout = layout;
        p.cellWidth = cellWidth;
        p.cellHeight = cellHeight;
    }

    // The picture in RGB, padded with its background colour.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(layout.paddedWidth) * layout.paddedHeight * 3);
    auto put = [&](std::size_t at, std::uint32_t colour) {
        rgb[at] = static_cast<std::uint8_t>(colour >> 16);
        rgb[at + 1] = static_cast<std::uint8_t>(colour >> 8);
        rgb[at + 2] = static_cast<std::uint8_t>(colour);
    };
    for (std::size_t i = 0; i < rgb.size(); i += 3) put(i, pic.palette[0]);
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x)
            put((static_cast<std::size_t>(y + layout.padTop) * layout.paddedWidth + x + layout.padLeft) * 3,
                pic.palette[pic.pixels[static_cast<std::size_t>(y) * pic.width + x] & 0x0F]);
    chafa_canvas_draw_all_pixels(p.canvas, CHAFA_PIXEL_RGB8, rgb.data(), layout.paddedWidth,
                                 layout.paddedHeight, layout.paddedWidth * 3);
    GString* printed = chafa_canvas_print(p.canvas, p.termInfo);
    std::string_view text(printed->str, printed->len);

    std::string out;
    if (pixels) {
        if (mode == CHAFA_PIXEL_MODE_KITTY) out += kKittyDeleteAll;
        out += cursorTo(layout.row, layout.column);
        out += text;
    } else {
        // Only the rows that changed since the last frame.
        p.rowsShown.resize(static_cast<std::size_t>(layout.rows));
        for (int r = 0; r < layout.rows && !text.empty(); ++r) {
            std::size_t end = text.find('\n');
            std::string_view row = text.substr(0, end);
            text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
            std::string& shown = p.rowsShown[static_cast<std::size_t>(r)];
            if (shown == row) continue;
            shown.assign(row);
            out += "\033[0m" + cursorTo(layout.row + r, layout.column);
            out += row;
        }
    }
    out += "\033[0m";
    g_string_free(printed, TRUE);
    // A terminal gone away is noticed where the program waits next.
    writeAll(options_.outFd, out);
}

bool TerminalBackend::redrawPicture() {
    if (!picture_ || !picture_->shown) return false;
    erase();
    clearok(curscr, TRUE);
    refresh();
    picture_->dropCanvas();
    if (canShowPictures())
        drawPicture();
    else
        drawTooSmallNotice();
    return true;
}

void TerminalBackend::removePicture() {
    if (!picture_ || !picture_->shown) return;
    picture_->shown = false;
    picture_->dropCanvas();
    if (!active_ || hungUp_) return;
    if (picture_->pixelMode == CHAFA_PIXEL_MODE_KITTY) writeAll(options_.outFd, kKittyDeleteAll);
    // Clears the terminal for real: curses believes it clear already. The next present then
    // hands curses every cell again, not only those that changed.
    erase();
    clearok(curscr, TRUE);
    refresh();
    given_.reset();
}

}  // namespace tvx
