// The system-information tree of MainWindow.
#pragma once

namespace tav {

class App;

void fill_system_info_tree(App& app);

}  // namespace tav
