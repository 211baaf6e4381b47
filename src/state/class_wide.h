// Class-wide state lives for a whole run of the application. A fresh run
// (the runner's `restart`) puts every field back to zero.
#pragma once

void reset_class_wide_state();
