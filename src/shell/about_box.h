// The about box: a picture, and the installer's version.
#pragma once

void AboutInstaller();
