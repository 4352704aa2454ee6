// saver_window WIDTH HEIGHT: makes a window as a screensaver makes one for
// its module (mapped, with the button and key presses selected, as the
// screensaver has them), prints its id (0x...) on a line and keeps it until
// it is killed, on the display in DISPLAY. SIGUSR1 has it destroy the
// window, as a screensaver does when it is done with its module, and go on
// running.
#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {
volatile std::sig_atomic_t gDestroy = 0;
void OnDestroy(int) { gDestroy = 1; }
}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: saver_window WIDTH HEIGHT\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "saver_window: cannot open the display\n");
    return 1;
  }
  const int screen = DefaultScreen(display);
  const Window window =
      XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(std::atoi(argv[1])),
                          static_cast<unsigned>(std::atoi(argv[2])), 0, BlackPixel(display, screen),
                          BlackPixel(display, screen));
  XSelectInput(display, window, ButtonPressMask | ButtonReleaseMask | KeyPressMask | KeyReleaseMask | ExposureMask);
  XMapWindow(display, window);
  XSync(display, False);
  std::signal(SIGUSR1, OnDestroy);
  std::printf("0x%lx\n", window);
  std::fflush(stdout);
  bool destroyed = false;
  for (;;) {
    pollfd ready{ConnectionNumber(display), POLLIN, 0};
    ::poll(&ready, 1, 20);
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
    }
    if (gDestroy && !destroyed) {
      XDestroyWindow(display, window);
      XSync(display, False);
      destroyed = true;
    }
  }
}
