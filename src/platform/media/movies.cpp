#include "platform/media/movies.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <unistd.h>

#include <QAudioDevice>
#include <QAudioOutput>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QThread>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

#include "platform/files/names.h"
#include "platform/ui/host_qt.h"
#include "platform/ui/windows.h"

namespace {

// The setting that asks the movie back end to tell all, and the level of FFmpeg's log that tells nothing.
constexpr const char* kBackEndDebugVariable = "QT_FFMPEG_DEBUG";
constexpr int kQuietLogLevel = -8;

// The FFmpeg library that the back end has loaded by now, whatever its version.
void* LoadedLogLibrary() {
  std::string path;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* found) {
        const std::string_view name = info->dlpi_name ? info->dlpi_name : "";
        if (name.find("/libavutil.so") == name.npos) return 0;
        *static_cast<std::string*>(found) = name;
        return 1;
      },
      &path);
  return path.empty() ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
}

bool IsDebugging() { return qEnvironmentVariableIsSet(kBackEndDebugVariable); }

// The decoder reports to standard error what it tries and fails, such as graphics cards that the machine
// does not have. The user did nothing to cause that, so it stays unsaid unless debugging is asked for.
void QuietBackEnd() {
  static bool settled = false;
  if (settled) return;
  settled = IsDebugging();
  void* library = settled ? nullptr : LoadedLogLibrary();
  if (!library) return;
  if (auto* setLevel = reinterpret_cast<void (*)(int)>(dlsym(library, "av_log_set_level"))) {
    setLevel(kQuietLogLevel);
  }
  dlclose(library);
  settled = true;
}

// While a movie is opened, the libraries of the graphics cards that the decoder tries write their failures
// straight to standard error, past the back end's log.
class QuietStandardError {
 public:
  QuietStandardError() {
    if (IsDebugging()) return;
    const int nothing = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nothing < 0) return;
    saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (saved_ >= 0) dup2(nothing, STDERR_FILENO);
    close(nothing);
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;
  ~QuietStandardError() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }

 private:
  int saved_ = -1;
};

}  // namespace

struct Movie::Player {
  // The player is declared last, so that it goes before what it plays to.
  QVideoSink video;
  std::unique_ptr<QAudioOutput> audio;
  QVideoFrame due;  // the latest that has not been shown
  Image frame;      // the one that shows
  WindowRef window = nullptr;
  Rect box;
  Rect clip;
  QMediaPlayer media;
};

Result<Movie> Movie::NewMovieFromFile(const FSSpec& file) {
  const Result<std::string> path = FSRefMakePath(file);
  if (!path) return path.failure();
  if (!host::HasViewer()) return Failure(noMovieFound);
  host::StartQt();
  qputenv("QT_MEDIA_BACKEND", "ffmpeg");
  QLoggingCategory::setFilterRules("default.debug=false");  // the back end narrates all that it does

  auto player = std::make_unique<Player>();
  QuietBackEnd();  // the player has loaded it
  QMediaPlayer& media = player->media;
  media.setVideoSink(&player->video);
  QObject::connect(&player->video, &QVideoSink::videoFrameChanged, &media,
                   [&due = player->due](const QVideoFrame& frame) {
                     if (frame.isValid()) due = frame;  // an empty one follows the last
                   });
  {
    const QuietStandardError quiet;
    media.setSource(QUrl::fromLocalFile(QFile::decodeName(path->c_str())));
  }
  if (media.error() != QMediaPlayer::NoError || media.mediaStatus() == QMediaPlayer::InvalidMedia) {
    return Failure(noMovieFound);
  }

  // An output without a device would hold the movie's clock still.
  if (!media.audioTracks().isEmpty() && !QMediaDevices::defaultAudioOutput().isNull()) {
    player->audio = std::make_unique<QAudioOutput>();
    media.setAudioOutput(player->audio.get());
  }
  return Movie(std::move(player));
}

Movie::Movie(std::unique_ptr<Player> player) : player_(std::move(player)) {}
Movie::Movie(Movie&&) noexcept = default;
Movie& Movie::operator=(Movie&&) noexcept = default;
Movie::~Movie() = default;

Rect Movie::naturalBox() const {
  const QList<QMediaMetaData> tracks = player_->media.videoTracks();
  if (tracks.isEmpty()) return {};
  const QSize size = tracks.first().value(QMediaMetaData::Resolution).toSize();
  return {0, 0, size.height(), size.width()};
}

void Movie::Place(WindowRef window, const Rect& box, const Rect& clip) {
  player_->window = window;
  player_->box = box;
  player_->clip = clip;
}

void Movie::Start() {
  constexpr int kFirstFrameMilliseconds = 500;
  player_->media.play();
  if (player_->frame || naturalBox().empty()) return;

  // The caller may not look at events again for a long time, and the movie's place would stay blank.
  const QDeadlineTimer deadline(kFirstFrameMilliseconds);
  while (!player_->due.isValid() && !IsDone() && !deadline.hasExpired()) {
    QThread::msleep(1);
    QCoreApplication::sendPostedEvents(&player_->media, QEvent::MetaCall);
  }
}

void Movie::Stop() {
  if (player_->media.playbackState() == QMediaPlayer::PlayingState) player_->media.pause();
}

bool Movie::IsDone() const {
  return player_->media.mediaStatus() == QMediaPlayer::EndOfMedia ||
         player_->media.error() != QMediaPlayer::NoError;
}

void Movie::GoToBeginning() {
  // A damaged one that had nothing to show would end at once, again and again.
  if (!player_->frame && !player_->due.isValid() && !player_->audio) return;
  player_->media.stop();
  player_->media.play();
}

void Movie::Task() {
  if (!player_->due.isValid()) return;
  if (Image frame = host::ToImage(std::exchange(player_->due, {}).toImage())) {
    player_->frame = std::move(frame);
  }
  Draw();
}

void Movie::Draw() {
  const DrawingScope scope(player_->window);
  ClipRect(player_->clip);
  DrawImage(player_->frame, player_->box);
}

bool Movie::IsPlayerEvent(const EventRecord& event) {
  if (event.window != player_->window) return false;
  const Point local = GlobalToLocal(event.window, event.where);
  const bool clicked =
      event.what == mouseDown && player_->box.Contains(local) && player_->clip.Contains(local);
  if (!clicked && !(event.what == keyDown && event.character() == ' ')) return false;

  if (player_->media.playbackState() == QMediaPlayer::PlayingState) {
    Stop();
  } else {
    Start();
  }
  return true;
}
