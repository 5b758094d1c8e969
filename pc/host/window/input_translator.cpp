#include "pc/host/window/input_translator.h"

#include <algorithm>
#include <cstdlib>

#include "pc/cp437.h"
#include "pc/host/window/key_map.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"
#include "pc/utf8.h"
#include "pc/video.h"

namespace pc::window {

namespace {

// Keys one wheel event types at most (a fast spin comes as one event of many notches).
constexpr int kMaxWheelKeys = 8;

// Other buttons give 0, which leaves the held buttons unchanged, though their events still move
// the pointer.
int buttonBit(uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return kButtonLeft;
    case SDL_BUTTON_RIGHT: return kButtonRight;
    case SDL_BUTTON_MIDDLE: return kButtonMiddle;
    default: return 0;
  }
}

}  // namespace

void typeText(std::string_view utf8, bool shift, KeySink& keys) {
  for (char32_t cp : decodeUtf8(utf8)) {
    int byte = unicodeToCp437(cp);
    // Control characters never come as text; a glyph that shares their byte would
    // arrive as a control key, so it is dropped too.
    if (byte < 0x20 || byte == 0x7F) continue;
    keys.push(KeyPress{static_cast<uint16_t>(byte), shift});
  }
}

void typeText(std::string_view utf8, bool shift) {
  OwnKeyboard own;
  typeText(utf8, shift, own);
}

InputTranslator::Outcome InputTranslator::apply(const SDL_Event& event) {
  bool dropText = dropNextText_;
  dropNextText_ = false;
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: return key(event.key);
    case SDL_TEXTINPUT:
      if (dropText) return Outcome::Nothing;
      typeText(event.text.text, keys_->shiftHeld(), *keys_);
      return Outcome::Input;
    case SDL_MOUSEMOTION:
      if (!ownKeys()) return Outcome::Nothing;  // the mouse is the PC's own alone
      moveMouse(event.motion.x, event.motion.y);
      return Outcome::Input;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (!ownKeys()) return Outcome::Nothing;
      moveMouse(event.button.x, event.button.y);
      int bit = buttonBit(event.button.button);
      if (event.type == SDL_MOUSEBUTTONDOWN) {
        buttons_ |= bit;
      } else {
        buttons_ &= ~bit;
      }
      mouse().setButtons(buttons_);
      return Outcome::Input;
    }
    case SDL_MOUSEWHEEL: {
      // Each notch types Up or Down, as the terminal's wheel does.
      int notches = event.wheel.y;
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      for (int i = 0; i < std::min(std::abs(notches), kMaxWheelKeys); ++i) {
        keys_->push(KeyPress{static_cast<uint16_t>(notches > 0 ? 0x4800 : 0x5000), false});
      }
      return notches != 0 ? Outcome::Input : Outcome::Nothing;
    }
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: return Outcome::Close;
        case SDL_WINDOWEVENT_FOCUS_LOST: releaseAll(); return Outcome::Input;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: return Outcome::Redraw;
        default: return Outcome::Nothing;
      }
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET: return Outcome::Redraw;
    case SDL_QUIT: return Outcome::Close;
    default: return Outcome::Nothing;
  }
}

InputTranslator::Outcome InputTranslator::key(const SDL_KeyboardEvent& event) {
  keys_->setShiftHeld(event.keysym.mod & KMOD_SHIFT);
  if (event.type != SDL_KEYDOWN) return Outcome::Input;
  KeyAction action = mapKey(event.keysym.scancode, event.keysym.mod);
  switch (action.kind) {
    case KeyKind::Code:
      keys_->push(action.key);
      dropNextText_ = true;
      break;
    case KeyKind::Break:
      keys_->signalBreak();
      dropNextText_ = true;
      break;
    case KeyKind::None:
      // A Ctrl or Alt combination without a code types nothing either. Keys unknown to
      // SDL still may: a character bound to a spare key code comes as text.
      dropNextText_ = event.keysym.mod & (KMOD_CTRL | KMOD_ALT);
      break;
    case KeyKind::Text: break;
  }
  return Outcome::Input;
}

void InputTranslator::moveMouse(int windowX, int windowY) {
  pointerKnown_ = true;
  windowX_ = windowX;
  windowY_ = windowY;
  // Kept with the position so that followVideoMode can tell when its units are out of date.
  graphics_ = video().graphics();
  ScreenPoint p = screenPosition(viewport_, windowX, windowY, graphics_);
  mouse().moveTo(p.x, p.y);
}

void InputTranslator::setViewport(const Viewport& viewport) {
  // Only these four sizes are compared. The viewport is stored before the remap because moveMouse
  // reads it.
  bool changed = !(viewport.windowWidth == viewport_.windowWidth &&
                   viewport.windowHeight == viewport_.windowHeight &&
                   viewport.outputWidth == viewport_.outputWidth &&
                   viewport.outputHeight == viewport_.outputHeight);
  viewport_ = viewport;
  if (changed && pointerKnown_) moveMouse(windowX_, windowY_);
}

void InputTranslator::followVideoMode() {
  // moveMouse records the new mode, so repeated calls map the position once per change.
  if (pointerKnown_ && video().graphics() != graphics_) moveMouse(windowX_, windowY_);
}

void InputTranslator::releaseAll() {
  buttons_ = 0;
  mouse().setButtons(0);
  keys_->setShiftHeld(false);
}

}  // namespace pc::window
