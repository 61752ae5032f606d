// The pictures and movies in the bundle, which are asked for by a name without its extension, and their place
// on a screen.
#pragma once

#include "platform/media/movies.h"
#include "platform/media/pictures.h"

// The first file in name order whose name begins with `name`, whatever the case. Folders and ".rsrc" files
// are passed over. Else fnfErr.
Result<FSSpec> FindGenericFile(std::string_view name, FolderID folder);

// The bundle's Resources, or that folder within.
Result<FolderID> FindResourcesFolder(std::string_view subFolder = {});

// The item of exactly that name there, or in the folder for the user's language.
Result<FSSpec> FindBundleResource(std::string_view name, std::string_view subFolder = {});

// With `FindBundleResource`, else with `FindGenericFile`.
Result<FSSpec> FindMediaFile(std::string_view name, std::string_view subFolder = {});

// The picture in that file.
Result<Image> GetImporterForFile(std::string_view name);

enum class MediaFit { kCentered, kStretched };

// Both keep inside the one-pixel frame of the item. A picture is centred within the frame, a movie on the
// item as a whole, which puts an odd pixel of difference on the other side.
void DrawPictureInFrame(const Image& picture, const Rect& frame, MediaFit fit);
std::optional<Movie> OpenMovieInFrame(const FSSpec& file, WindowRef window, const Rect& frame, MediaFit fit);

// Offers the event to the movie's controller, if there is a movie. One that it takes becomes a null event.
bool HandleMovieEvent(std::optional<Movie>& movie, EventRecord& event);
