// A volume's chain of the folders that the Finder opens when it next shows the volume.
#pragma once

// Adds each installed folder that is marked to be opened, unless it is in the chain already.
void UpdateOpenFldrPath();
