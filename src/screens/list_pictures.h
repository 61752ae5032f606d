// The check boxes, disclosure triangles and info buttons of the lists.
#pragma once

// Decodes them from the application's resource file.
void LoadListPictures();
