// The menu bar's widget. Qt tracks its menus, and the engine hears only of the choice.
#pragma once

class QMenuBar;

namespace host {

void FillMenuBar(QMenuBar& bar);

// Whether the bar has the layer's own Quit command.
bool HasQuitCommand();

}  // namespace host
