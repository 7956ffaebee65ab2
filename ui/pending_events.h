#pragma once

namespace ui {

// Lets the window messages waiting in this thread's queue run, then returns.
void ProcessPendingEvents();

}  // namespace ui
