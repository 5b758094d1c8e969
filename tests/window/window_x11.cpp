// X11 helpers for the end-to-end test, so that it needs nothing beyond Xvfb and xdotool:
//   window_x11 shot <out.png>     a screenshot of the whole screen
//   window_x11 close <window id>  asks a window to close, as a window manager's close
//                                 button does (WM_DELETE_WINDOW)
//   window_x11 wmclose <id>       asks the window manager to close a window, as a task
//                                 bar does (_NET_CLOSE_WINDOW)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The position of a colour mask's lowest bit and its width, to scale it to 8 bits.
int shiftOf(unsigned long mask) {
  int shift = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}
int bitsOf(unsigned long mask) {
  int bits = 0;
  for (mask >>= shiftOf(mask); mask & 1; mask >>= 1) ++bits;
  return bits;
}
unsigned char channel(unsigned long pixel, unsigned long mask) {
  int bits = bitsOf(mask);
  if (bits == 0) return 0;
  unsigned long value = (pixel & mask) >> shiftOf(mask);
  return static_cast<unsigned char>(value * 255 / ((1ul << bits) - 1));
}

int shot(Display* display, const char* path) {
  Window root = DefaultRootWindow(display);
  XWindowAttributes attributes;
  XGetWindowAttributes(display, root, &attributes);
  XImage* image = XGetImage(display, root, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (!image) {
    std::fprintf(stderr, "window_x11: cannot read the screen\n");
    return 1;
  }
  std::vector<unsigned char> rgb(static_cast<size_t>(image->width) * image->height * 3);
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      unsigned long pixel = XGetPixel(image, x, y);
      unsigned char* out = &rgb[(static_cast<size_t>(y) * image->width + x) * 3];
      out[0] = channel(pixel, image->red_mask);
      out[1] = channel(pixel, image->green_mask);
      out[2] = channel(pixel, image->blue_mask);
    }
  }
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image->width);
  png.height = static_cast<png_uint_32>(image->height);
  png.format = PNG_FORMAT_RGB;
  XDestroyImage(image);
  if (!png_image_write_to_file(&png, path, 0, rgb.data(), 0, nullptr)) {
    std::fprintf(stderr, "window_x11: cannot write %s\n", path);
    return 1;
  }
  return 0;
}

int close(Display* display, const char* id) {
  Window window = std::strtoul(id, nullptr, 0);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
  return 0;
}

int wmClose(Display* display, const char* id) {
  Window root = DefaultRootWindow(display);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = std::strtoul(id, nullptr, 0);
  event.xclient.message_type = XInternAtom(display, "_NET_CLOSE_WINDOW", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = CurrentTime;
  event.xclient.data.l[1] = 2;  // from a pager or task bar
  XSendEvent(display, root, False, SubstructureNotifyMask | SubstructureRedirectMask, &event);
  XSync(display, False);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr,
                 "usage: window_x11 shot <out.png> | close <window id> | wmclose <window id>\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "window_x11: no display\n");
    return 2;
  }
  std::string command = argv[1];
  int result = 2;
  if (command == "shot") result = shot(display, argv[2]);
  if (command == "close") result = close(display, argv[2]);
  if (command == "wmclose") result = wmClose(display, argv[2]);
  XCloseDisplay(display);
  return result;
}
