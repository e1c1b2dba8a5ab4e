// The SDL screen backend.
#include "platform/screen/screen_sdl.h"

#include "platform/gfx/surface.h"
#include "platform/screen/keymap_sdl.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

// Shows the graphics surface in an SDL window and turns SDL events into the key, mouse and shift
// state of the Screen base. Flush converts damaged rows through a 16-entry colour table into a
// pixel buffer, uploads them to a texture and draws the pointer over it. The first Flush with a
// surface, or one after its size changed, goes through Resize, which makes the texture and uses
// ChooseSdlWindowPlace to scale and place the window. Until then there is no texture and nothing
// is drawn. Wait sleeps without consuming events, and Pump takes them in.
SdlWindowPlace ChooseSdlWindowPlace(int width, int height, const SdlDisplayArea &usable,
                                    const SdlBorders &borders, int requestedScale) {
    constexpr int kLargestScale = 4;
    const int frameWidth = borders.left + borders.right;
    const int frameHeight = borders.top + borders.bottom;
    SdlWindowPlace place;
    if (requestedScale >= 1 && requestedScale <= kLargestScale) {
        place.scale = requestedScale;
    } else if (requestedScale == 0) {
        // Tries one scale at a time. For a 640 x 480 surface, a usable area of 1920 x 1080 and
        // borders of 1 at the left, right and bottom and 30 on top, scale 2 needs 1282 x 991 and
        // fits; scale 3 needs 1922 in width, so the result is 2.
        while (place.scale < kLargestScale &&
               (place.scale + 1) * width + frameWidth <= usable.width &&
               (place.scale + 1) * height + frameHeight <= usable.height)
            ++place.scale;
    }
    // Centred with its borders; a window larger than the area starts at its top-left corner, so
    // that the title bar stays reachable.
    const int outerWidth = place.scale * width + frameWidth;
    const int outerHeight = place.scale * height + frameHeight;
    // The position is that of the inside of the window, so the left and top borders are added
    // after centring. In the example above x is 319 + 1 = 320 and y is 44 + 30 = 74.
    place.x = usable.x + std::max(0, (usable.width - outerWidth) / 2) + borders.left;
    place.y = usable.y + std::max(0, (usable.height - outerHeight) / 2) + borders.top;
    return place;
}

namespace {

// The window, renderer, texture and sound device are owned here and stay null or 0 until made, so
// the destructor can also clean up after an Open that stopped halfway.
class SdlScreen : public Screen {
public:
    ~SdlScreen() override {
        // The current screen is not owned, so the pointer is cleared here to avoid leaving it on a
        // destroyed object.
        if (CurrentScreen() == this) SetCurrentScreen(nullptr);
        if (audio) SDL_CloseAudioDevice(audio);
        // Goes from the dependent object to its base: the texture belongs to the renderer and the
        // renderer to the window.
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_AUDIO);
    }
    const char *Name() const override { return "sdl"; }

    bool Open(std::string *error) {
        // The click that gives the window focus is a click like any other: a user who clicks a
        // button in a window that was behind another expects the button to work.
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return Fail(error);
        // This size is provisional; Resize sets the real one when Flush first sees a surface.
        window =
            SDL_CreateWindow("j8cut", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480, 0);
        if (!window) return Fail(error);
        renderer = SDL_CreateRenderer(window, -1, 0);
        // Without a renderer of SDL's own choice, the software renderer is tried before giving up.
        if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer) return Fail(error);
        SDL_ShowCursor(SDL_DISABLE); // the program draws its own pointer
        return true;
    }

    void Flush() override {
        GfxSurface *s = GfxScreen();
        if (!s) return;
        if (s->Width() != width || s->Height() != height) Resize(s->Width(), s->Height());
        if (!texture) return;
        int top = 0, bottom = height - 1;
        // The surface holds colour indices, so a palette change alters pixels whose rows carry no
        // damage. The table is then rebuilt and the whole height converted again.
        bool all = s->palette.Version() != paletteVersion;
        if (all) {
            paletteVersion = s->palette.Version();
            for (int c = 0; c < 16; ++c) {
                uint8_t r, g, b;
                s->palette.Rgb8(c, r, g, b);
                // Packs opaque ARGB to match the texture format: red 255, green 0, blue 128 gives
                // 0xFFFF0080.
                lut[c] = 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | b;
            }
            // The damage is taken as well, but its bounds are replaced by the full height.
            s->TakeDamage(top, bottom);
            top = 0;
            bottom = height - 1;
        } else if (!s->TakeDamage(top, bottom)) {
            // An empty range skips the upload but not the drawing below, because the pointer may
            // have moved or changed.
            top = 1, bottom = 0;
        }
        if (top <= bottom) {
            for (int y = top; y <= bottom; ++y) {
                const uint8_t *row = s->Row(y);
                for (int x = 0; x < width; ++x)
                    pixels[size_t(y) * width + x] = lut[row[x] & 15];
            }
            // Only the damaged band is uploaded. Rows 10 to 12 give a rectangle 3 high whose
            // source starts at pixel 10 * width, with 4 bytes per pixel in the row pitch.
            SDL_Rect rect{0, top, width, bottom - top + 1};
            SDL_UpdateTexture(texture, &rect, &pixels[size_t(top) * width], width * 4);
        }
        // The frame is composed anew on each call. The pointer goes on top of the copied texture
        // and not into it, so its old place needs no repair.
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        DrawPointer();
        SDL_RenderPresent(renderer);
    }

    void Pump() override {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
            case SDL_KEYDOWN: {
                // The modifiers come from the event itself, so the flags fit this key even when
                // later events are already waiting.
                SetShiftFlags(SdlModifiersToShiftFlags(uint16_t(e.key.keysym.mod)));
                uint16_t code = SdlKeyToBios(e.key.keysym.scancode, uint16_t(e.key.keysym.mod));
                if (code)
                    QueueKey(code);
                else if (e.key.keysym.scancode == SDL_SCANCODE_PAUSE &&
                         (e.key.keysym.mod & KMOD_CTRL))
                    QueueKey(0x0000); // Ctrl-Break: the BIOS puts a zero word

                break;
            }
            case SDL_KEYUP:
                SetShiftFlags(SdlModifiersToShiftFlags(uint16_t(e.key.keysym.mod)));
                break;
            case SDL_MOUSEMOTION:
                Mouse(e.motion.x, e.motion.y, MouseButtons(e.motion.state));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                // The state after this event, not the state now: a press and its release may
                // wait in the same batch of events.
                uint8_t bit = e.button.button == SDL_BUTTON_LEFT     ? MOUSE_LEFT
                              : e.button.button == SDL_BUTTON_RIGHT  ? MOUSE_RIGHT
                              : e.button.button == SDL_BUTTON_MIDDLE ? MOUSE_MIDDLE
                                                                     : 0;
                // With the right button held (2), pressing the left gives 3 and releasing it gives
                // 2 again. Other buttons have bit 0 and leave the state as it was, so SetMouse
                // queues no change for them.
                buttons = e.type == SDL_MOUSEBUTTONDOWN ? uint8_t(buttons | bit)
                                                        : uint8_t(buttons & ~bit);
                Mouse(e.button.x, e.button.y, buttons);
                break;
            }
            case SDL_MOUSEWHEEL:
                AddWheel(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
                break;
            case SDL_QUIT:
                QueueKey(0x6B00);
                break; // closing the window asks like Alt+F4
            case SDL_WINDOWEVENT:
                // A window event may mean that the contents were lost or uncovered, so the next
                // Flush uploads all rows again.
                if (GfxSurface *s = GfxScreen()) s->MarkAllDamaged();
                break;
            default:
                break;
            }
        }
    }

    bool Wait(int64_t untilMs) override {
        // Shows pending changes before sleeping, so the user does not wait in front of an old
        // picture.
        Flush();
        int timeout = 100;
        // A sleep lasts at most 100 ms, so control can return before untilMs. With the clock at
        // 200, untilMs 250 waits 50 ms, a time already past waits 0, and -1 waits 100.
        if (untilMs >= 0) {
            int64_t left = untilMs - clock.NowMs();
            timeout = int(left < 0 ? 0 : left > 100 ? 100 : left);
        }
        // With a null event SDL leaves what arrived in its queue, where Pump finds it.
        SDL_WaitEventTimeout(nullptr, timeout);
        return true;
    }

    Clock &TheClock() override { return clock; }

    void Beep(int frequencyHz, int durationMs) override {
        if (frequencyHz <= 0 || durationMs <= 0) return;
        if (!audio && !OpenAudio()) return;
        int samples = 22050 * durationMs / 1000;
        std::vector<int16_t> wave(static_cast<size_t>(samples));
        // Each half wave lasts 22050 / (2 * frequencyHz) samples. At 1000 Hz samples 0 to 11 are
        // low, and sample 12 gives 24000 / 22050 = 1, the first high one.
        for (int i = 0; i < samples; ++i)
            wave[size_t(i)] = int16_t((i * 2 * frequencyHz / 22050) % 2 ? 3000 : -3000);
        // SDL copies the samples and plays them in the background, so the vector may go at once
        // and a further beep follows the one still playing.
        SDL_QueueAudio(audio, wave.data(), Uint32(wave.size() * sizeof(int16_t)));
    }

private:
    // Opens the sound output the first time a beep needs it. Without a sound card the program
    // goes on silently: the audio drivers' complaints would only clutter the console, so the
    // error output is closed while they are tried, and a failed attempt is not repeated.
    bool OpenAudio() {
        if (audioFailed) return false;
        // Text buffered so far must go out before the descriptor is redirected, or it would be
        // lost with the drivers' messages.
        fflush(stderr);
        int saved = dup(STDERR_FILENO);
        int null = open("/dev/null", O_WRONLY);
        // Redirects only when the original was saved, since it could not be restored otherwise.
        if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            SDL_AudioSpec want{}, have{};
            want.freq = 22050;
            want.format = AUDIO_S16SYS;
            want.channels = 1;
            want.samples = 512;
            // The last argument, 0, allows no change of format, so SDL converts if the hardware
            // differs and Beep can rely on 22050 Hz mono.
            audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
            if (audio)
                SDL_PauseAudioDevice(audio, 0);
            else
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
        // Flushed while still redirected, so that buffered driver messages do not reach the
        // console after the restore.
        fflush(stderr);
        if (saved >= 0) {
            dup2(saved, STDERR_FILENO);
            close(saved);
        }
        audioFailed = !audio;
        return audio != 0;
    }

    static bool Fail(std::string *error) {
        if (error) *error = std::string("SDL screen: ") + SDL_GetError();
        return false;
    }

    // The bits must be translated one by one because the orders differ: SDL has the middle button
    // second and the right one third, the mouse driver the reverse.
    static uint8_t MouseButtons(Uint32 state) {
        uint8_t b = 0;
        if (state & SDL_BUTTON_LMASK) b |= MOUSE_LEFT;
        if (state & SDL_BUTTON_RMASK) b |= MOUSE_RIGHT;
        if (state & SDL_BUTTON_MMASK) b |= MOUSE_MIDDLE;
        return b;
    }

    void Mouse(int x, int y, uint8_t state) {
        // Motion events also update the remembered buttons, which the next press or release builds
        // on.
        buttons = state;
        SetMouse(int16_t(x), int16_t(y), state);
    }

    void Resize(int w, int h) {
        width = w;
        height = h;
        if (texture) SDL_DestroyTexture(texture);
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                    w, h);
        pixels.assign(size_t(w) * h, 0xFF000000u);
        // 0 asks for the largest scale that fits and remains only when J8CUT_SCALE is unset. Text
        // that is no number reads as 0 and becomes 1, like other values out of range.
        int requested = 0;
        if (const char *env = std::getenv("J8CUT_SCALE")) {
            requested = std::atoi(env);
            if (requested < 1 || requested > 4) requested = 1;
        }
        // The display that holds the window, less its panels, and the borders of the window
        // manager (none without one).
        SdlDisplayArea usable{0, 0, w, h};
        const int display = std::max(SDL_GetWindowDisplayIndex(window), 0);
        SDL_Rect bounds;
        if (SDL_GetDisplayUsableBounds(display, &bounds) == 0 ||
            SDL_GetDisplayBounds(display, &bounds) == 0)
            usable = {bounds.x, bounds.y, bounds.w, bounds.h};
        SdlBorders borders;
        if (SDL_GetWindowBordersSize(window, &borders.top, &borders.left, &borders.bottom,
                                     &borders.right) != 0)
            borders = {};
        const SdlWindowPlace place = ChooseSdlWindowPlace(w, h, usable, borders, requested);
        SDL_SetWindowSize(window, w * place.scale, h * place.scale);
        SDL_SetWindowPosition(window, place.x, place.y);
        SDL_RenderSetLogicalSize(renderer, w, h); // mouse events arrive in surface pixels
        // Also pulls a pointer that lay outside a smaller new surface back inside.
        SetMouseRange(0, 0, int16_t(w - 1), int16_t(h - 1));
        // Makes the palette look changed, so the Flush that called this fills the new texture
        // completely.
        paletteVersion = ~0u;
    }

    void DrawPointer() {
        if (!PointerVisible()) return;
        const PointerImage &p = Pointer();
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                uint8_t c = p.pixels[size_t(y) * p.width + x];
                if (c == POINTER_TRANSPARENT) continue;
                // Pointer colours go through the same table as the surface and so follow the
                // palette.
                uint32_t rgb = lut[c & 15];
                SDL_SetRenderDrawColor(renderer, uint8_t(rgb >> 16), uint8_t(rgb >> 8),
                                       uint8_t(rgb), 255);
                // The hot spot lies on the pointer position: at (100, 50) with hot spot (2, 3),
                // the image's first pixel lands on (98, 47).
                SDL_RenderDrawPoint(renderer, PointerX() - p.hotX + x, PointerY() - p.hotY + y);
            }
        // SDL_RenderClear uses the draw colour, so it is set back to black for the next frame.
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    }

    SDL_Window *window = nullptr;
    SDL_Renderer *renderer = nullptr;
    SDL_Texture *texture = nullptr;
    SDL_AudioDeviceID audio = 0;
    bool audioFailed = false;
    uint8_t buttons = 0; // the buttons after the last mouse event taken
    int width = 0, height = 0;
    uint32_t paletteVersion = ~0u;
    uint32_t lut[16] = {};
    std::vector<uint32_t> pixels;
    RealClock clock;
};

} // namespace

std::unique_ptr<Screen> OpenSdlScreen(std::string *error) {
    auto screen = std::make_unique<SdlScreen>();
    // On failure the unique_ptr destroys the screen and with it whatever Open had already made.
    if (!screen->Open(error)) return nullptr;
    return screen;
}
