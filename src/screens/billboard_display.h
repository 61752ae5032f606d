// The billboard that the progress screen shows: a picture, or a movie.
#pragma once

#include "platform/media/movies.h"

extern std::optional<Movie> gBBMovie;

// The run's first billboard, once it has been held back until the cache is built. A run starts with 0.
extern uint32_t gFirstBillboardID;

// Opens the billboard, draws it as `gScaleBBPic` says, and starts it when it is a movie.
void SetProgressPict(uint32_t pictureID);

// Draws the item's frame, and the billboard in it.
void DrawProgPict(DialogRef dialog, int item);

// Without a movie these do nothing.
void StartBBMovie();
void StopBBMovie();
void IdleBBMovie(EventRecord& event);
bool HandleBBMovieEvent(EventRecord& event);  // an event that the movie takes becomes a null event

void DisposeBillboard();
