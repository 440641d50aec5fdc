#pragma once

class TKestline;

// Connects the tag commands of the coding and selection menus, their tool
// buttons and shortcuts to the main editor, and gives the tag dialogs the
// main window's services that nothing else has set.
void ConnectTagCommands(TKestline &window);
