// Translating the catalog, and opening the resource file of the chosen language.
#pragma once

#include "platform/core/types.h"

extern int16_t gCopyRightLanguage;  // the number of the language that the installer's own texts are in

enum class LocalizationPass {
  kStartup,    // chooses the language and translates the catalog too
  kOtherDisk,  // only opens the localised file, for the resources of another segment
};

// A localised file that is named but cannot be opened ends the program.
void DoDynamicLocalization(LocalizationPass pass);
