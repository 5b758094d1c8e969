#include "pc/host/child_terminal/pty_keys.h"

namespace pc::window {

namespace {

VTermKey terminalKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_RETURN: return VTERM_KEY_ENTER;
    case SDLK_KP_ENTER: return VTERM_KEY_KP_ENTER;
    case SDLK_TAB: return VTERM_KEY_TAB;
    case SDLK_BACKSPACE: return VTERM_KEY_BACKSPACE;
    case SDLK_ESCAPE: return VTERM_KEY_ESCAPE;
    case SDLK_UP: return VTERM_KEY_UP;
    case SDLK_DOWN: return VTERM_KEY_DOWN;
    case SDLK_LEFT: return VTERM_KEY_LEFT;
    case SDLK_RIGHT: return VTERM_KEY_RIGHT;
    case SDLK_INSERT: return VTERM_KEY_INS;
    case SDLK_DELETE: return VTERM_KEY_DEL;
    case SDLK_HOME: return VTERM_KEY_HOME;
    case SDLK_END: return VTERM_KEY_END;
    case SDLK_PAGEUP: return VTERM_KEY_PAGEUP;
    case SDLK_PAGEDOWN: return VTERM_KEY_PAGEDOWN;
    default: break;
  }
  if (key >= SDLK_F1 && key <= SDLK_F12)
    return static_cast<VTermKey>(VTERM_KEY_FUNCTION(key - SDLK_F1 + 1));
  return VTERM_KEY_NONE;
}

VTermModifier modifiers(uint16_t mod, bool withShift) {
  int result = VTERM_MOD_NONE;
  if (withShift && (mod & KMOD_SHIFT)) result |= VTERM_MOD_SHIFT;
  if (mod & KMOD_CTRL) result |= VTERM_MOD_CTRL;
  // AltGr (KMOD_MODE) types characters; it is no Alt.
  if ((mod & KMOD_ALT) && !(mod & KMOD_MODE)) result |= VTERM_MOD_ALT;
  return static_cast<VTermModifier>(result);
}

}  // namespace

bool PtyKeys::apply(const SDL_Event& event, PtyScreen& screen) {
  bool dropText = dropNextText_;
  dropNextText_ = false;
  switch (event.type) {
    case SDL_TEXTINPUT:
      if (!dropText) screen.text(event.text.text);
      return true;
    case SDL_KEYUP:
    case SDL_TEXTEDITING: return true;
    case SDL_KEYDOWN: break;
    default: return false;
  }
  const SDL_Keysym& keysym = event.key.keysym;
  if (VTermKey key = terminalKey(keysym.sym); key != VTERM_KEY_NONE) {
    screen.key(key, modifiers(keysym.mod, true));
    return true;
  }
  VTermModifier held = modifiers(keysym.mod, false);
  if (held == VTERM_MOD_NONE) return true;  // the character comes as text
  // Ctrl or Alt with a key of the layout's ASCII: the letter (capital with Shift), the
  // digit or the sign on the key.
  // On a layout without Latin letters, the letter of the key's place.
  SDL_Keycode sym = keysym.sym;
  if ((sym < SDLK_SPACE || sym >= 0x7F) && keysym.scancode >= SDL_SCANCODE_A &&
      keysym.scancode <= SDL_SCANCODE_Z) {
    sym = 'a' + (keysym.scancode - SDL_SCANCODE_A);
  }
  if (sym >= SDLK_SPACE && sym < 0x7F) {
    uint32_t ch = static_cast<uint32_t>(sym);
    // Ctrl takes the letter as it is (Ctrl-Shift-C is Ctrl-C); Alt alone the capital.
    if ((keysym.mod & KMOD_SHIFT) && !(held & VTERM_MOD_CTRL) && ch >= 'a' && ch <= 'z') {
      ch -= 'a' - 'A';
    }
    screen.character(ch, held);
    dropNextText_ = true;
  }
  return true;
}

}  // namespace pc::window
