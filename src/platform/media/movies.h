// Movies, which play in a window's port.
#pragma once

#include <memory>

#include "platform/files/fsspec.h"
#include "platform/ui/events.h"

constexpr OSErr noMovieFound = -2048;

// Made stopped, at its beginning. It plays once. Nothing is loaded or started until the first one is made.
class Movie {
 public:
  static Result<Movie> NewMovieFromFile(const FSSpec& file);

  Movie(Movie&&) noexcept;
  Movie& operator=(Movie&&) noexcept;
  ~Movie();

  // At the origin; empty for a movie that is only sound.
  Rect naturalBox() const;
  // The frames are stretched to `box`, and nothing shows outside `clip`.
  void Place(WindowRef window, const Rect& box, const Rect& clip);

  void Start();  // the first time, it waits a moment for a frame that `Task` can show
  void Stop();
  bool IsDone() const;
  void GoToBeginning();

  // Shows the frame that is due, unless it shows already. The events must be looked at between two calls.
  void Task();
  // Shows the current frame again, after its place was erased.
  void Draw();

  // The movie's controller, which has no bar: a click in the movie, or the space bar, stops or starts it.
  // True when the event was one of these.
  bool IsPlayerEvent(const EventRecord& event);

 private:
  struct Player;
  explicit Movie(std::unique_ptr<Player> player);

  std::unique_ptr<Player> player_;
};
