// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the program's icon from its title picture and writes it as PNG in every size asked.
//
//   make_icon <timesr.jhf> <directory> <size>...
//
// writes <directory>/<size>x<size>/apps/talvorex.png, the layout of an icon theme.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "icon_image.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: make_icon <timesr.jhf> <directory> <size>...\n";
        return 2;
    }
    const std::filesystem::path font = argv[1], directory = argv[2];
    if (!std::filesystem::is_regular_file(font)) {
        std::cerr << "make_icon: error: no font at " << font << "\n";
        return 1;
    }
    const tvx::Picture title = tvx::completedTitle(std::vector<std::filesystem::path>{font});
    for (int i = 3; i < argc; ++i) {
        const int size = std::stoi(argv[i]);
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path file = directory / name / "apps" / "talvorex.png";
        std::filesystem::create_directories(file.parent_path());
        std::string error;
        if (!tvx::writePng(file, tvx::scaledSquare(title, tvx::iconSquare(title), size), error)) {
            std::cerr << "make_icon: error: " << error << "\n";
            return 1;
        }
    }
    return 0;
}
