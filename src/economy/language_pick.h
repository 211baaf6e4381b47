// Which language the menus write their texts in: text_language(app), now in
// state/language.h with the language table; this header keeps the old way in.
#pragma once

#include "state/language.h"
