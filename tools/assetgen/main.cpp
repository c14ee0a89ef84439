// main.cpp: the asset generator's command line.
//   zentora_assetgen --out DIR [--contact PNG] [--preview PNG] [--only pictures]
//   zentora_assetgen --stage FILE     writes the default stage file and nothing else
// Everything is made from this program's sources: the same program always writes the same bytes.
#include "art.h"
#include "board.h"
#include "lcd.h"
#include "movie.h"
#include "sound.h"
#include "stage.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

int main(int argc, char** argv) {
    std::string out, contact, preview, stage, only;
    for (int i = 1; i < argc; ++i) {
        auto value = [&](std::string& v) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "assetgen: %s needs a value\n", argv[i]);
                std::exit(2);
            }
            v = argv[++i];
        };
        if (!std::strcmp(argv[i], "--out")) value(out);
        else if (!std::strcmp(argv[i], "--contact")) value(contact);
        else if (!std::strcmp(argv[i], "--preview")) value(preview);
        else if (!std::strcmp(argv[i], "--stage")) value(stage);
        else if (!std::strcmp(argv[i], "--only")) value(only);
        else {
            std::fprintf(stderr, "assetgen: unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    if (!stage.empty()) {
        if (!ag::write_stage(stage)) {
            std::fprintf(stderr, "assetgen: cannot write %s\n", stage.c_str());
            return 1;
        }
        return 0;
    }
    if (out.empty()) {
        std::fprintf(stderr, "usage: zentora_assetgen --out DIR [--contact PNG] [--preview PNG]\n");
        return 2;
    }
    ag::out_dir = out;
    const auto t0 = std::chrono::steady_clock::now();
    // Sounds and movies run beside the pictures; they share nothing but the output folder.
    std::thread audio, video;
    if (only.empty() || only == "sounds") audio = std::thread(ag::make_sounds);
    if (only.empty() || only == "movies") video = std::thread(ag::make_movies);
    if (only.empty() || only == "pictures") {
        ag::make_board_pictures();
        ag::make_lcd_pictures();
        if (!preview.empty()) ag::write_board_preview(preview.c_str());
        if (!contact.empty()) ag::write_contact_sheet(contact);
    }
    if (audio.joinable()) audio.join();
    if (video.joinable()) video.join();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("assetgen: wrote the asset set to %s in %.1f s\n", out.c_str(), s);
    return 0;
}
