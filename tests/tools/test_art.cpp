// The generated pictures: every file the game loads exists with the size its drawing relies
// on and in the screen's own 16-bit format, key colours sit where the game takes them from,
// and the areas where the game draws text or stars are plain black.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include "screens/help_keys.h"
#include "support.h"

namespace {

struct SurfaceFree {
    void operator()(SDL_Surface *s) const { SDL_FreeSurface(s); }
};
using Picture = std::unique_ptr<SDL_Surface, SurfaceFree>;

Picture load(const std::string &path) { return Picture(SDL_LoadBMP(path.c_str())); }

bool same(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
bool is_black(SDL_Color c) { return c.r == 0 && c.g == 0 && c.b == 0; }
// Whether a pixel survives the game's 16-bit screen format as something other than black
// (black is the key of the keyed pictures and the only colour stars are drawn on).
bool shows_on_screen(SDL_Color c) { return (c.r >> 3) || (c.g >> 2) || (c.b >> 3); }

std::vector<std::string> tile_names() {
    std::vector<std::string> names = {"black", "skull"};
    for (int n = 1; n <= 14; n++)
        names.push_back("wall" + std::to_string(n));
    for (const char *kind : {"spider", "skorpion", "crucifix", "egg", "sandstone", "skull", "smoke"})
        for (int n = 1; n <= 5; n++)
            names.push_back(kind + std::to_string(n));
    return names;
}

const char *const kFullScreen[] = {"main",  "intro", "screen01",  "screen02",
                                   "outro", "code",  "highscore", "end_game"};
const char *const kButtons[] = {"start", "enter", "highscore", "quit"};

// Whether s has the game screen's own format, 16-bit RGB565, so that it blits as a copy.
bool is_rgb565(const SDL_Surface *s) {
    const SDL_PixelFormat *f = s->format;
    return f->BitsPerPixel == 16 && f->Rmask == 0xF800 && f->Gmask == 0x07E0 && f->Bmask == 0x001F &&
           f->Amask == 0;
}

}  // namespace

TEST(Art, EveryFileLoadsWithTheSizeTheGameDrawsItAtInTheScreensFormat) {
    struct Expect {
        std::string path;
        int w, h;
    };
    std::vector<Expect> files;
    for (const std::string &t : tile_names())
        files.push_back({"./data/tiles/" + t + ".bmp", 32, 48});
    files.push_back({"./data/tiles/background.bmp", 800, 600});
    for (int n = 1; n <= 5; n++)
        files.push_back({"./data/tiles/ball" + std::to_string(n) + ".bmp", 20, 20});
    for (const char *p : kFullScreen)
        files.push_back({std::string("./data/art/") + p + ".bmp", 800, 600});
    for (const Expect &e : files) {
        Picture p = load(e.path);
        ASSERT_TRUE(p) << e.path << ": " << SDL_GetError();
        EXPECT_EQ(p->w, e.w) << e.path;
        EXPECT_EQ(p->h, e.h) << e.path;
        EXPECT_TRUE(is_rgb565(p.get())) << e.path << ": " << (int)p->format->BitsPerPixel << " bpp";
    }
    // The pictures drawn centred over play: any size that fits the playfield.
    for (const char *p : {"killed", "end_level"}) {
        Picture pic = load(std::string("./data/art/") + p + ".bmp");
        ASSERT_TRUE(pic) << p;
        EXPECT_LE(pic->w, 800) << p;
        EXPECT_LE(pic->h, 576) << p;
        EXPECT_TRUE(is_rgb565(pic.get())) << p;
    }
    for (const char *b : kButtons)
        for (const char *look : {"_1", "_2"}) {
            Picture pic = load(std::string("./data/art/") + b + look + ".bmp");
            ASSERT_TRUE(pic) << b << look;
            EXPECT_TRUE(is_rgb565(pic.get())) << b << look;
        }
    // The desktop icon stays 24-bit: the install step converts it to PNG.
    Picture icon = load("./icon/xzarnok.bmp");
    ASSERT_TRUE(icon) << SDL_GetError();
    EXPECT_EQ(icon->w, 128);
    EXPECT_EQ(icon->h, 128);
    EXPECT_EQ(icon->format->BitsPerPixel, 24);
}

TEST(Art, BallsAreKeyedRoundAndOfFiveDistinctColours) {
    std::vector<SDL_Color> centre;
    for (int n = 1; n <= 5; n++) {
        std::string path = "./data/tiles/ball" + std::to_string(n) + ".bmp";
        Picture b = load(path);
        ASSERT_TRUE(b) << path;
        SDL_Color key = read_rgb(b.get(), 0, 0);
        // The key fills every corner, so the ball shows round; the middle is the ball.
        EXPECT_TRUE(same(read_rgb(b.get(), b->w - 1, 0), key)) << path;
        EXPECT_TRUE(same(read_rgb(b.get(), 0, b->h - 1), key)) << path;
        EXPECT_TRUE(same(read_rgb(b.get(), b->w - 1, b->h - 1), key)) << path;
        EXPECT_FALSE(same(read_rgb(b.get(), b->w / 2, b->h / 2), key)) << path;
        // The ball's own colour: the mean of the ring between the mark in the middle and the rim.
        double sum[3] = {0, 0, 0};
        int count = 0;
        for (int y = 0; y < b->h; y++)
            for (int x = 0; x < b->w; x++) {
                double d = std::hypot(x + 0.5 - b->w / 2.0, y + 0.5 - b->h / 2.0);
                if (d < b->w * 0.3 || d > b->w * 0.4) continue;
                SDL_Color c = read_rgb(b.get(), x, y);
                sum[0] += c.r;
                sum[1] += c.g;
                sum[2] += c.b;
                count++;
            }
        centre.push_back(
            SDL_Color{(Uint8)(sum[0] / count), (Uint8)(sum[1] / count), (Uint8)(sum[2] / count), 0});
    }
    for (int i = 0; i < 5; i++)
        for (int j = i + 1; j < 5; j++) {
            double d =
                std::sqrt(std::pow(centre[i].r - centre[j].r, 2) + std::pow(centre[i].g - centre[j].g, 2) +
                          std::pow(centre[i].b - centre[j].b, 2));
            EXPECT_GT(d, 80.0) << "balls " << i + 1 << " and " << j + 1 << " look alike";
        }
}

TEST(Art, KeyedPicturesHaveBlackAroundAndAVisibleMiddle) {
    std::vector<std::string> keyed = {"killed", "end_level"};
    for (const char *b : kButtons) {
        keyed.push_back(std::string(b) + "_1");
        keyed.push_back(std::string(b) + "_2");
    }
    for (const std::string &name : keyed) {
        Picture p = load("./data/art/" + name + ".bmp");
        ASSERT_TRUE(p) << name;
        EXPECT_TRUE(is_black(read_rgb(p.get(), 0, 0))) << name;
        EXPECT_TRUE(is_black(read_rgb(p.get(), p->w - 1, p->h - 1))) << name;
        EXPECT_TRUE(shows_on_screen(read_rgb(p.get(), p->w / 2, p->h / 2))) << name;
    }
}

TEST(Art, PlainButtonCoversEverythingTheSelectedOneDrew) {
    // The menu draws the plain look over the selected one without redrawing the background,
    // so any pixel of the selected look outside the plain one would stay on screen.
    for (const char *b : kButtons) {
        Picture sel = load(std::string("./data/art/") + b + "_1.bmp");
        Picture plain = load(std::string("./data/art/") + b + "_2.bmp");
        ASSERT_TRUE(sel && plain) << b;
        ASSERT_EQ(sel->w, plain->w) << b;
        ASSERT_EQ(sel->h, plain->h) << b;
        int leftovers = 0;
        for (int y = 0; y < sel->h; y++)
            for (int x = 0; x < sel->w; x++)
                if (shows_on_screen(read_rgb(sel.get(), x, y)) &&
                    !shows_on_screen(read_rgb(plain.get(), x, y)))
                    leftovers++;
        EXPECT_EQ(leftovers, 0) << b;
    }
}

TEST(Art, AreasForTextAndStarsArePlainBlack) {
    const struct {
        const char *picture;
        int x0, y0, x1, y1;  // x1, y1 exclusive
    } areas[] = {
        {"main", 20, 140, 780, 550},      // zoom stars and the buttons
        {"code", 310, 130, 800, 600},     // falling stars and the typed code
        {"highscore", 0, 260, 800, 600},  // the rows and the falling stars
        {"end_game", 0, 340, 800, 500},   // result lines and the name entry
        {"outro", 40, 145, 800, 275},     // the upper text lines
        {"outro", 40, 495, 800, 600},     // the lower text lines
        {"outro", 0, 425, 800, 495},      // the name entry after a won game
    };
    for (const auto &a : areas) {
        Picture p = load(std::string("./data/art/") + a.picture + ".bmp");
        ASSERT_TRUE(p) << a.picture;
        int off = 0;
        for (int y = a.y0; y < a.y1; y++)
            for (int x = a.x0; x < a.x1; x++)
                if (!is_black(read_rgb(p.get(), x, y))) off++;
        EXPECT_EQ(off, 0) << a.picture << " (" << a.x0 << "," << a.y0 << ")-(" << a.x1 << "," << a.y1 << ")";
    }
}

// The how-to-play page names every key of play, the pause (P), the sound (M) and full
// screen (F11) among them, each name drawn on the page where the table puts it.
TEST(Art, HowToPlayPageShowsEveryKey) {
    std::string keys;
    for (const HelpKey &k : help_keys)
        keys += std::string(k.key) + ":" + k.what + "|";
    for (const char *want : {"LEFT / RIGHT:", "TAB:", "ESCAPE:", "F1:", "P:pause", "M:sound",
                             "F11:full screen", "P, W:the level's way"})
        EXPECT_NE(keys.find(want), std::string::npos) << want;

    Picture page = load("./data/art/screen01.bmp");
    ASSERT_TRUE(page);
    ASSERT_TRUE(TTF_WasInit() || TTF_Init() == 0);
    TTF_Font *bold = TTF_OpenFont("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 15);
    ASSERT_TRUE(bold);
    const SDL_Color white = {255, 255, 255, 0};
    for (const HelpKey &k : help_keys) {
        SDL_Surface *glyphs = TTF_RenderUTF8_Blended(bold, k.key, white);
        ASSERT_TRUE(glyphs) << k.key;
        // Where the glyphs are solid, the page shows the key colour.
        int solid = 0, matching = 0;
        for (int y = 0; y < glyphs->h; y++)
            for (int x = 0; x < glyphs->w; x++) {
                Uint8 r, g, b, a;
                SDL_GetRGBA(read_pixel(glyphs, x, y), glyphs->format, &r, &g, &b, &a);
                if (a < 250) continue;
                solid++;
                SDL_Color c = read_rgb(page.get(), k.x + x, k.y + y);
                matching +=
                    abs(c.r - HELP_KEY_R) <= 12 && abs(c.g - HELP_KEY_G) <= 12 && abs(c.b - HELP_KEY_B) <= 12;
            }
        SDL_FreeSurface(glyphs);
        EXPECT_GT(solid, 5) << k.key;
        EXPECT_GE(matching, solid * 9 / 10) << k.key << " is not drawn on the page";
    }
    TTF_CloseFont(bold);
}
