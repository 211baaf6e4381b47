#include "backends/sdl/sdl_transfer.h"

#include <SDL.h>

namespace sdl {

bool SdlTransfer::copy_text(const std::string& text) { return SDL_SetClipboardText(text.c_str()) == 0; }

void SdlTransfer::request_clipboard() {
  std::optional<std::string> text;
  if (SDL_HasClipboardText()) {
    // SDL hands over a copy that we free; an empty one means it failed.
    if (char* got = SDL_GetClipboardText()) {
      if (*got) text = got;
      SDL_free(got);
    }
  }
  arrive(Source::Clipboard, std::move(text));
}

}  // namespace sdl
