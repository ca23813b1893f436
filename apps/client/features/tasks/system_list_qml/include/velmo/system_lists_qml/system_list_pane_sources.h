#pragma once

namespace velmo {

// Makes the built-in lists' pane sources known to the list pane by their
// route names ("today", "tomorrow", "upcoming", "deadlines", "anytime",
// "someday", "logbook"). Called once at start-up, before any page loads.
void registerSystemListPaneSources();

}  // namespace velmo
