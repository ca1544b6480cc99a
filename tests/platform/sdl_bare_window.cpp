// The reference for the window's benchmarks: the least an SDL program does
// to show a 320 x 200 picture of palette colours in the same 960 x 720
// window as zatplay (SDL's software renderer, a texture in the window's own
// format, scaled nearest-neighbour). It presents one picture at once, and a
// new one at once for every key; with --play it presents a new picture on
// every 70 Hz frame, as zatplay does while it plays. Ends when its window is
// closed or it is told to (SIGTERM).
//
//   sdl_bare_window [--play]
#include <SDL.h>

#include <cstdint>
#include <cstring>

namespace {
constexpr int WIDTH = 320;
constexpr int HEIGHT = 200;

struct Bare {
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    SDL_PixelFormat* format = nullptr;
    std::uint32_t colours[256] = {};
    std::uint8_t screen[WIDTH * HEIGHT] = {};
};

void Present(Bare& bare, int picture) {
    for (int i = 0; i < WIDTH * HEIGHT; ++i) {
        bare.screen[i] = static_cast<std::uint8_t>(i / WIDTH + i % WIDTH + picture);
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(bare.texture, nullptr, &pixels, &pitch) == 0) {
        for (int row = 0; row < HEIGHT; ++row) {
            auto* out = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + row * pitch);
            const std::uint8_t* in = bare.screen + row * WIDTH;
            for (int column = 0; column < WIDTH; ++column) out[column] = bare.colours[in[column]];
        }
        SDL_UnlockTexture(bare.texture);
    }
    SDL_RenderCopy(bare.renderer, bare.texture, nullptr, nullptr);
    SDL_RenderPresent(bare.renderer);
}
}  // namespace

int main(int argc, char** argv) {
    bool play = argc > 1 && std::strcmp(argv[1], "--play") == 0;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Window* window =
        SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 720, SDL_WINDOW_RESIZABLE);
    if (window == nullptr) return 1;
    Bare bare;
    bare.renderer = SDL_CreateRenderer(window, -1, 0);
    if (bare.renderer == nullptr) return 1;
    std::uint32_t format = SDL_GetWindowPixelFormat(window);
    bare.format = SDL_AllocFormat(format);
    bare.texture = SDL_CreateTexture(bare.renderer, format, SDL_TEXTUREACCESS_STREAMING, WIDTH, HEIGHT);
    if (bare.format == nullptr || bare.texture == nullptr || bare.format->BytesPerPixel != 4) return 1;
    for (int i = 0; i < 256; ++i) {
        bare.colours[i] =
            SDL_MapRGB(bare.format, static_cast<Uint8>(i), static_cast<Uint8>(255 - i), static_cast<Uint8>(i * 7));
    }
    int picture = 0;
    Present(bare, picture);
    Uint64 frameTicks = SDL_GetPerformanceFrequency() / 70;
    Uint64 nextFrame = SDL_GetPerformanceCounter() + frameTicks;
    for (;;) {
        SDL_Event event;
        bool got = false;
        if (play) {
            Uint64 now = SDL_GetPerformanceCounter();
            if (now >= nextFrame) {
                Present(bare, ++picture);
                nextFrame += frameTicks;
                continue;
            }
            auto waitMs = static_cast<int>((nextFrame - now) * 1000 / SDL_GetPerformanceFrequency()) + 1;
            got = SDL_WaitEventTimeout(&event, waitMs) != 0;
        } else {
            got = SDL_WaitEvent(&event) != 0;
        }
        if (!got) continue;
        if (event.type == SDL_QUIT) break;
        if (event.type == SDL_KEYDOWN) Present(bare, ++picture);
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) Present(bare, picture);
    }
    SDL_Quit();
    return 0;
}
