// The guard's half of the watchdog pair: on every tick of MainWindow's keeper timer it
// starts the watchdog from the program folder when no process of its name runs.
#pragma once

namespace tav {

class App;

// Handler of the keeper timer's tick ("时钟2"); the timer gets its period only in a
// configured start-up.
void keep_watchdog_running(App& app);

}  // namespace tav
