// The monitoring switch and the keyword list.
#pragma once

namespace tav {

class App;

void toggle_monitoring(App& app);
void toggle_monitoring_from_link(App& app);
// Fills keyword_box from the keyword database and the URL blacklist, and gives the page
// scan its period from the stored filtering strength.
void load_keyword_list(App& app);

}  // namespace tav
