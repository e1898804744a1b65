// SPDX-License-Identifier: GPL-3.0-or-later
// The title in Unicode symbols: the cells its texts stand in. The symbols themselves are the
// picture's pixels and no screen of text; every other cell is left as a blank in the picture's
// background, and no cursor shows.
#include "atlas/atlas_drive.h"
#include "title/title_screen.h"

namespace tvx::atlas {
namespace {

constexpr std::uint32_t kPcColours[16] = {0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa,
                                          0xaa5500, 0xaaaaaa, 0x555555, 0x5555ff, 0x55ff55, 0x55ffff,
                                          0xff5555, 0xff55ff, 0xffff55, 0xffffff};

int pcColourOf(std::uint32_t rgb) {
    for (int c = 0; c < 16; ++c)
        if (kPcColours[c] == rgb) return c;
    ADD_FAILURE() << "the picture's background " << std::hex << rgb << " is no PC colour";
    return 0;
}

Snapshot textCellsOfTheLastPicture(test::Driver& d) {
    Snapshot s;
    s.cursorStart = 50;
    s.cursorEnd = 0;
    const auto& pictures = d.backend().pictures();
    if (pictures.empty()) {
        ADD_FAILURE() << "no picture was shown";
        return s;
    }
    const auto& last = pictures.back();
    const auto background = static_cast<std::uint8_t>(pcColourOf(last.picture.palette[0]) & 0x07);
    for (Cell& c : s.cells) c = {' ', background, background};
    for (const PictureTextCell& t : last.textCells)
        s.at(t.column + 1, t.row + 1) = {t.ch, static_cast<std::uint8_t>(t.colour & 0x0F), background};
    return s;
}

ATLAS_SCREEN(kTitle, "title-in-symbols",
             "the finished title at 640x480, as a terminal without pixel graphics shows its texts") {
    d.backend().setPictureSupport(true);
    d.start(test::runCalibratedProgram);
    expectScreen(d, d.waitingForKey() && !d.backend().pictures().empty(), "the title waiting for Return");
    return textCellsOfTheLastPicture(d);
}

ATLAS_SCREEN(kTitle, "plain-title-in-symbols",
             "the plain title of a 640x350 display, as a terminal without pixel graphics shows its texts") {
    d.backend().setPictureSupport(true);
    d.start([](Session& s) { return titleScreen(s, {640, 350}) ? 0 : 1; });
    return textCellsOfTheLastPicture(d);
}

}  // namespace
}  // namespace tvx::atlas
