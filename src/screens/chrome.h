// What every screen wears: the background with its panel, the heading, the step bullets and the copyright
// line.
#pragma once

#include "platform/ui/dialogs.h"

struct TIFFPicture {
  ResID id;
  Image& image;
};
// Stops at the first that cannot be loaded, and returns its error.
OSErr LoadTIFFPictures(std::initializer_list<TIFFPicture> pictures);

// The bullets are needed before the first screen is made. The result is the first error.
OSErr InitBulletGraphics();
// Looks for the bundle's "Background" picture.
void LoadBackgroundPicture();

constexpr int kScreenTextSize = 13;

struct ChromeItems {
  int bullets = 0;
  int heading = 0;
  int copyright = 0;
};

// The wizard cannot do without any of its dialogs and menus.
[[noreturn]] void ExitForMissingResource();

// A hidden dialog with the installer's name for its title, whose items draw the chrome. Never null.
DialogRef NewScreenDialog(ResID id, ChromeItems items);

enum class Backdrop {
  kOrdinary,   // a translucent panel over the content area
  kBillboard,  // one panel for the billboard, and one for the progress items
  kText,       // an opaque white content area
};

// From now on, whatever is erased in the screen's window shows that backdrop.
void InstallWindowBackgroundDrawProc(DialogRef dialog, Backdrop backdrop);

// Draws the background and all items at once, in place of a pending update.
void RedrawScreen(DialogRef dialog);

// Where the text goes in a framed item.
Rect ContentTextBox(DialogRef dialog, int item);
