#include "frontends/window/sdl_display.h"

#include "frontends/window/fit.h"
#include "host/cli/command_line.h"
#include "frontends/window/keys.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace window {

namespace {

constexpr const char* kTitle = "korvex syndicatrium";

// On X another client can destroy the window (xdotool windowclose, a window
// manager's kill), and Xlib's own handler would print its error report and
// exit on the first request that names it. The window's errors say instead
// that it is gone, which ends the run as the close button does; any other
// error goes on to the handler that was there. The server's DestroyNotify
// says the same, usually before any request of ours has failed, and from
// then on nothing is drawn.
// The handler goes in before SDL starts: SDL puts its own in front and, as
// it quits, puts back the one it found. Errors still on their way then
// (SDL wakes its event wait with an event sent to the window from a second
// connection, which can reach the server after the window's end) meet ours
// and not Xlib's.
std::atomic<unsigned long> gXWindow{0};
std::atomic<bool> gXWindowGone{false};
std::atomic<bool> gForeign{false};
XErrorHandler gPreviousXHandler = nullptr;

int OnXError(Display* display, XErrorEvent* error) {
  // Another program's window: SDL asks for its button presses too, which
  // X gives one client alone (the screensaver has them). Refused, they
  // were not wanted here.
  if (gForeign && error->error_code == BadAccess && error->resourceid == gXWindow) return 0;
  if (gXWindow != 0 && error->resourceid == gXWindow) {
    gXWindowGone = true;
    return 0;
  }
  return gPreviousXHandler != nullptr ? gPreviousXHandler(display, error) : 0;
}

// The connection itself lost: the client killed (xdotool windowkill, xkill,
// a window manager's kill) or the server gone. Xlib's handler would print
// its report and exit 1; this one ends the process with the code the
// program gives for that moment, and nothing on standard error. It never
// returns (Xlib exits when it does).
std::atomic<int (*)()> gCodeWhenDisplayLost{nullptr};

int OnXConnectionLost(Display*) {
  int (*const code)() = gCodeWhenDisplayLost.load();
  std::_Exit(code != nullptr ? code() : 1);
}

void WatchForForeignDestruction(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  gXWindow = info.info.x11.window;
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void NoteDestroyNotify(const SDL_SysWMmsg& message) {
  if (message.subsystem != SDL_SYSWM_X11) return;
  const XEvent& event = message.msg.x11.event;
  if (event.type == DestroyNotify && gXWindow != 0 && event.xdestroywindow.window == gXWindow) gXWindowGone = true;
}

// True when the renderer draws through OpenGL done on the CPU (Mesa's
// llvmpipe or softpipe, as on a display with no GPU behind it).
bool DrawsWithSoftwareGl(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const GLubyte* (APIENTRY*)(GLenum);
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (getString == nullptr) return false;
  const auto* name = reinterpret_cast<const char*>(getString(GL_RENDERER));
  if (name == nullptr) return false;
  return std::strstr(name, "llvmpipe") != nullptr || std::strstr(name, "softpipe") != nullptr ||
         std::strstr(name, "Software Rasterizer") != nullptr;
}

// Mesa's software GL on X asks the server for the window's size before it
// draws and uses the answer unchecked: once another client has destroyed
// the window that size is whatever its stack held, and its drawing threads
// crash. There SDL's own software renderer, drawing straight into a shared
// X image, does the same work on the CPU and meets a destroyed window only
// as X errors. A GPU keeps the GL renderer, and SDL_RENDER_DRIVER, when
// set, chooses as ever.
SDL_Renderer* CreateRenderer(SDL_Window* window) {
  const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  const char* video = SDL_GetCurrentVideoDriver();
  const bool mayReplace = (asked == nullptr || asked[0] == '\0') && video != nullptr && std::strcmp(video, "x11") == 0;
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer != nullptr && mayReplace && DrawsWithSoftwareGl(renderer)) {
    SDL_DestroyRenderer(renderer);
    renderer = nullptr;
  }
  if (renderer == nullptr) {
    // Without this SDL would put the software renderer's picture on screen
    // through a GL renderer of its own.
    if (mayReplace) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  return renderer;
}

}  // namespace

struct SdlDisplay::Sdl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  Ratio ratio{4, 3};
  // The renderer and the texture the frames go through, sharp pixels.
  bool MakeTexture(int frameWidthPx, int frameHeightPx, std::string& error) {
    renderer = CreateRenderer(window);
    if (renderer != nullptr) {
      texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, frameWidthPx,
                                  frameHeightPx);
    }
    if (texture == nullptr) {
      error = std::string("cannot draw in the window: ") + SDL_GetError();
      return false;
    }
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    return true;
  }
  ~Sdl() {
    // A window destroyed elsewhere takes its X resources with it; SDL's
    // clean-up would only ask the server for them again.
    if (gXWindowGone) return;
    if (texture != nullptr) SDL_DestroyTexture(texture);
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_Quit();
  }
};

namespace {

// SDL falls back to drawing off screen when it finds no display; that
// counts as a display only when SDL_VIDEODRIVER asks for it.
bool HasDisplay(std::string& error) {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver == nullptr || driver[0] == '\0') {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((x11 == nullptr || x11[0] == '\0') && (wayland == nullptr || wayland[0] == '\0')) {
      error = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
      return false;
    }
    const bool hasX11 = x11 != nullptr && x11[0] != '\0';
    bool hasWayland = wayland != nullptr && wayland[0] != '\0';
    // libwayland looks for a display named without a path in
    // XDG_RUNTIME_DIR, and prints a line of its own when that is not an
    // absolute path: such a display is not tried.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (hasWayland && wayland[0] != '/' && (runtime == nullptr || runtime[0] != '/')) {
      if (!hasX11) {
        error = "no display (WAYLAND_DISPLAY is '" + cli::Escaped(wayland) +
                "', which is looked for in XDG_RUNTIME_DIR, and that is not set to a folder)";
        return false;
      }
      hasWayland = false;
    }
    // An X display alone is asked first whether it answers, so that the line
    // can name it (SDL says only that x11 is "not available") and SDL, whose
    // failed start leaves its D-Bus connection behind, is not started.
    if (!hasWayland) {
      Display* display = XOpenDisplay(x11);
      if (display == nullptr) {
        error = "no display: the X display '" + cli::Escaped(x11) + "' does not answer";
        return false;
      }
      XCloseDisplay(display);
    }
    // Only the kind of display that is set is tried, so that a missing one
    // says nothing on its own.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, hasWayland ? "wayland,x11" : "x11");
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    // What the failed start left (its D-Bus connection) goes with it.
    const std::string why = SDL_GetError();
    SDL_Quit();
    // Name the display that did not answer: SDL says only that the kind of
    // display is "not available".
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* tried = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const bool triedWayland = tried != nullptr && std::strncmp(tried, "wayland", 7) == 0;
    if (driver != nullptr && driver[0] != '\0') {
      error = "no display: " + why;
    } else if (triedWayland && x11 != nullptr && x11[0] != '\0') {
      error = "no display: neither the Wayland display '" + cli::Escaped(wayland) + "' nor the X display '" +
              cli::Escaped(x11) + "' answers";
    } else if (triedWayland) {
      error = "no display: the Wayland display '" + cli::Escaped(wayland) + "' does not answer";
    } else {
      error = "no display: the X display '" + cli::Escaped(x11) + "' does not answer";
    }
    return false;
  }
  const char* current = SDL_GetCurrentVideoDriver();
  const bool offScreen = current != nullptr && (std::strcmp(current, "offscreen") == 0 || std::strcmp(current, "dummy") == 0);
  if (offScreen && (driver == nullptr || std::strcmp(driver, current) != 0)) {
    SDL_Quit();
    error = "no display to open a window on";
    return false;
  }
  return true;
}

}  // namespace

void SetCodeWhenDisplayLost(int (*code)()) { gCodeWhenDisplayLost = code; }

std::unique_ptr<SdlDisplay> SdlDisplay::Open(const DisplayOptions& options, std::string& error) {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // signals keep their usual effect
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  if (gPreviousXHandler == nullptr) gPreviousXHandler = XSetErrorHandler(OnXError);
  XSetIOErrorHandler(OnXConnectionLost);
  if (options.foreignWindow != 0) {
    // Only X has windows that another program hands over.
    if (std::getenv("DISPLAY") == nullptr || std::getenv("DISPLAY")[0] == '\0') {
      error = "no display (DISPLAY is not set)";
      return nullptr;
    }
    ::unsetenv("WAYLAND_DISPLAY");
  }
  if (!HasDisplay(error)) return nullptr;
  auto sdl = std::make_unique<Sdl>();
  sdl->ratio = options.aspect ? Ratio{4, 3} : Ratio{options.frameWidthPx, options.frameHeightPx};
  if (options.foreignWindow != 0) return OpenForeign(std::move(sdl), options, error);
  // A window larger than the screen would open partly off it: it fits the
  // screen instead, in the same shape, and says so.
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{};
  const WindowSize size = ScaledWindow(options.scale, options.aspect, options.frameWidthPx, options.frameHeightPx,
                                       usable.w, usable.h);
  std::string notice;
  if (size.fitted && !options.fullscreen) {
    notice = "--scale " + std::to_string(options.scale) + " is larger than the screen (" + std::to_string(usable.w) +
             "x" + std::to_string(usable.h) + "): the window is " + std::to_string(size.width) + "x" +
             std::to_string(size.height);
  }
  const int width = size.width;
  const int height = size.height;
  sdl->window = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                 SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN |
                                     (options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
  if (sdl->window == nullptr) {
    error = std::string("no window: ") + SDL_GetError();
    return nullptr;
  }
  // Full screen is the window manager's to give; a screen left running
  // often has none, so the window takes the whole display itself as well.
  SDL_Rect bounds{};
  if (options.fullscreen && SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(sdl->window), &bounds) == 0) {
    SDL_SetWindowBordered(sdl->window, SDL_FALSE);
    SDL_SetWindowPosition(sdl->window, bounds.x, bounds.y);
    SDL_SetWindowSize(sdl->window, bounds.w, bounds.h);
  }
  if (!sdl->MakeTexture(options.frameWidthPx, options.frameHeightPx, error)) return nullptr;
  // Shown only once it can be drawn in, black, just before the intro starts.
  SDL_SetRenderDrawColor(sdl->renderer, 0, 0, 0, 255);
  SDL_RenderClear(sdl->renderer);
  SDL_RenderPresent(sdl->renderer);
  WatchForForeignDestruction(sdl->window);
  SDL_ShowWindow(sdl->window);
  std::unique_ptr<SdlDisplay> display(new SdlDisplay(std::move(sdl)));
  display->notice_ = notice;
  return display;
}

std::unique_ptr<SdlDisplay> SdlDisplay::OpenForeign(std::unique_ptr<Sdl> sdl, const DisplayOptions& options,
                                                    std::string& error) {
  unsigned long xid = options.foreignWindow;
  if (xid == kRootWindow) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
      error = "no display: cannot open the X display for its root window";
      return nullptr;
    }
    xid = XDefaultRootWindow(display);
    XCloseDisplay(display);
  }
  gForeign = true;
  gXWindow = xid;
  sdl->window = SDL_CreateWindowFrom(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(xid)));
  if (sdl->window == nullptr || gXWindowGone) {
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", xid);
    error = std::string("no window ") + id + " to draw in: " + (gXWindowGone ? "it does not exist" : SDL_GetError());
    return nullptr;
  }
  // The window is the other program's to size, show and hide.
  if (!sdl->MakeTexture(options.frameWidthPx, options.frameHeightPx, error)) return nullptr;
  WatchForForeignDestruction(sdl->window);
  return std::unique_ptr<SdlDisplay>(new SdlDisplay(std::move(sdl)));
}

SdlDisplay::SdlDisplay(std::unique_ptr<Sdl> sdl) : sdl_(std::move(sdl)) {}

SdlDisplay::~SdlDisplay() = default;

void SdlDisplay::Show(const vga::Frame& frame) {
  static_assert(sizeof(vga::Rgb8) == 3, "a frame's rows are RGB24 as they lie");
  SDL_UpdateTexture(sdl_->texture, nullptr, frame.pixels.data(), frame.widthPx * 3);
  Present();
}

void SdlDisplay::Present() {
  if (gXWindowGone) return;
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(sdl_->renderer, &width, &height);
  const Placement place = FitInto(width, height, sdl_->ratio);
  const SDL_Rect target{place.x, place.y, place.width, place.height};
  SDL_SetRenderDrawColor(sdl_->renderer, 0, 0, 0, 255);
  SDL_RenderClear(sdl_->renderer);
  SDL_RenderCopy(sdl_->renderer, sdl_->texture, nullptr, &target);
  SDL_RenderPresent(sdl_->renderer);
}

void SdlDisplay::Pump(int timeoutMs, InputSink& sink) {
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, timeoutMs > 0 ? timeoutMs : 0) != 0) {
    do {
      Handle(&event, sink);
    } while (SDL_PollEvent(&event) != 0);
  }
  if (gXWindowGone) sink.OnClose();
}

void SdlDisplay::Handle(const void* anyEvent, InputSink& sink) {
  const SDL_Event& event = *static_cast<const SDL_Event*>(anyEvent);
  switch (event.type) {
    case SDL_QUIT: sink.OnClose(); break;
    case SDL_SYSWMEVENT: NoteDestroyNotify(*event.syswm.msg); break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) sink.OnClose();
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) Present();
      break;
    case SDL_KEYDOWN: {
      const SDL_Keysym& key = event.key.keysym;
      const bool alt = (key.mod & KMOD_ALT) != 0;
      const bool ctrl = (key.mod & KMOD_CTRL) != 0;
      if (alt && (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER)) {
        const bool full = (SDL_GetWindowFlags(sdl_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(sdl_->window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
      } else if (ctrl && (key.scancode == SDL_SCANCODE_PAUSE || key.sym == SDLK_PAUSE || key.sym == SDLK_CANCEL ||
                          key.sym == SDLK_c)) {
        // Ctrl+Break, and Ctrl+C as DOS stops a program at it too.
        sink.OnCtrlBreak();
      } else if (!IsModifierOrLock(key.scancode)) {
        sink.OnKeystroke(HidUsageAndCharacter(key));
      }
      break;
    }
    default: break;
  }
}

}  // namespace window
