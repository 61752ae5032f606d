/*
 * Loads the pictures for check boxes, triangles and the info button into globals, draws them, and
 * tracks the mouse on them. `LoadListPictures` has to run before the drawing functions have
 * anything to show. `TrackRect` is the general tracking loop, which leaves the drawing to its
 * caller; `TrackClick` adds the triangle's turning animation on top of it. Neither changes the
 * state that it is given, so the caller does that after a true result.
 */
#include "screens/list_pictures.h"

#include "common/resource_files.h"
#include "platform/core/clock.h"
#include "platform/ui/drawing.h"
#include "platform/ui/events.h"
#include "screens/gif_decoder.h"

namespace {

constexpr int kPictureSide = 16;
constexpr int kCheckMarkRise = 2;  // the picture of a checked box is that much taller, for the mark's tip
constexpr Ticks kTriangleFrameTicks = 4;

enum PictureID : ResID {
  kNotCheckedID = 1000,
  kFullCheckedID,
  kPartCheckedID,
  kNotCheckedHiliteID,
  kFullCheckedHiliteID,
  kPartCheckedHiliteID,
  kCollapsedID = 1010,
  kTurningID,
  kExpandedID,
  kCollapsedHiliteID,
  kExpandedHiliteID,
  kPackInfoID = 1020,
  kPackInfoHiliteID,
};

enum SmallIconID : ResID { kSmallNotCheckedID = 1005, kSmallFullCheckedID, kSmallPartCheckedID };

struct ButtonPictures {
  const Image& For(Look look) const { return look == Look::kPressed ? pressed : normal; }

  Image normal;
  Image pressed;
};

struct CheckBoxPictures {
  const ButtonPictures& For(CheckState state) const {
    if (state == CheckState::kOff) return notChecked;
    return state == CheckState::kOn ? fullChecked : partChecked;
  }

  ButtonPictures notChecked;
  ButtonPictures fullChecked;
  ButtonPictures partChecked;
};

CheckBoxPictures gCheckBoxes;
CheckBoxPictures gSmallCheckBoxes;
ButtonPictures gCollapsedTriangle;
ButtonPictures gExpandedTriangle;
Image gTurningTriangle;
ButtonPictures gPackInfoButton;

// A resource that is absent or cannot be decoded gives an empty image instead of an error.
Image LoadGif(ResID id) {
  const std::optional<GifImage> gif = ReadGifImageFromResource("GIFF"_os, id);
  return gif ? FirstFrame(*gif) : Image();
}

// A 'SICN' holds the normal image, then the pressed one.
ButtonPictures SetupSIcon(ResID id) {
  // 16 rows of 16 pixels at one bit each: 16 * 16 / 8 = 32.
  constexpr size_t kImageBytes = 32;
  const Bytes icons = MyGet1Resource("SICN"_os, id).value_or(Bytes());
  // The offset is capped at the data's size, so a resource without a second image gives an empty
  // span, not one out of range.
  const ByteSpan second = ByteSpan(icons).subspan(std::min(icons.size(), kImageBytes));
  return {Image::FromBitmap(kPictureSide, kPictureSide, icons),
          Image::FromBitmap(kPictureSide, kPictureSide, second)};
}

// Erases first, since the picture that was there would show through the clear pixels.
void ReplacePicture(const Image& picture, Point where) {
  EraseRect(picture.bounds().Offset(where.h, where.v));
  DrawImage(picture, where);
}

// Any state other than expanded gets the collapsed triangle.
const ButtonPictures& TriangleFor(Disclosure state) {
  return state == Disclosure::kExpanded ? gExpandedTriangle : gCollapsedTriangle;
}

void PauseBetweenFrames() {
  // Drawing is buffered, and without the flush a frame might not reach the screen before the wait.
  QDFlushPortBuffer();
  Delay(kTriangleFrameTicks);
}

}  // namespace

void LoadListPictures() {
  gCheckBoxes = {{LoadGif(kNotCheckedID), LoadGif(kNotCheckedHiliteID)},
                 {LoadGif(kFullCheckedID), LoadGif(kFullCheckedHiliteID)},
                 {LoadGif(kPartCheckedID), LoadGif(kPartCheckedHiliteID)}};
  gCollapsedTriangle = {LoadGif(kCollapsedID), LoadGif(kCollapsedHiliteID)};
  gExpandedTriangle = {LoadGif(kExpandedID), LoadGif(kExpandedHiliteID)};
  gTurningTriangle = LoadGif(kTurningID);
  gPackInfoButton = {LoadGif(kPackInfoID), LoadGif(kPackInfoHiliteID)};
  gSmallCheckBoxes = {SetupSIcon(kSmallNotCheckedID), SetupSIcon(kSmallFullCheckedID),
                      SetupSIcon(kSmallPartCheckedID)};
}

void DrawCheckBox(CheckState state, Look look, Point where) {
  // Raising the taller picture keeps its lower edge level with the others: for a place at 100 it
  // starts at 98.
  if (state == CheckState::kOn) where.v -= kCheckMarkRise;
  ReplacePicture(gCheckBoxes.For(state).For(look), where);
}

void DrawSmallCheckBox(CheckState state, Look look, Point where) {
  ReplacePicture(gSmallCheckBoxes.For(state).For(look), where);
}

void DrawInfoButton(Look look, Point where) { ReplacePicture(gPackInfoButton.For(look), where); }

void DrawTriangle(Disclosure state, Point where) { ReplacePicture(TriangleFor(state).normal, where); }

// Returns whether the mouse was inside at the last look. After a true result the pressed picture
// is still showing, and the caller has to replace it.
bool TrackRect(const Rect& area, const std::function<void(Look)>& draw) {
  bool inside = true;
  draw(Look::kPressed);
  // The mouse is looked at once more after the release, which may be the first that is seen of the click.
  for (bool down = true; down;) {
    down = StillDown();
    // Redraws only when the mouse crosses the edge, which avoids flicker while it rests or moves
    // within one side.
    if (area.Contains(GetMouse()) == inside) continue;
    inside = !inside;
    draw(inside ? Look::kPressed : Look::kNormal);
  }
  return inside;
}

bool TrackClick(Disclosure state, Point where) {
  const Rect area = Rect{0, 0, kPictureSide, kPictureSide}.Offset(where.h, where.v);
  if (!TrackRect(area, [&](Look look) { ReplacePicture(TriangleFor(state).For(look), where); })) return false;

  // `state` is still the one from before the click, so the pictures of the opposite state are the
  // goal.
  const ButtonPictures& turned = state == Disclosure::kExpanded ? gCollapsedTriangle : gExpandedTriangle;
  // The turning picture comes first, then the new triangle still pressed. With a pause before each
  // and one at the end, this takes 12 ticks, about a fifth of a second.
  for (const Image& frame : {gTurningTriangle, turned.pressed}) {
    PauseBetweenFrames();
    ReplacePicture(frame, where);
  }
  PauseBetweenFrames();
  return true;
}
