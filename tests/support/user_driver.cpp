/*
 * Plays the user for a program that runs in this process on one lasting thread. The test's thread
 * and that one alternate through two semaphores: HandOver passes the turn and returns once a job
 * is done or the program pauses. The program pauses inside the host's viewer callback,
 * Program::Look, when the condition set by RunUntil holds, and serves jobs there until an empty
 * one sends it on. Looking lets the program come to rest and reads the screen in a job, while
 * acting sends it Qt events in one.
 */
#include "support/user_driver.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>
#include <QWindow>
#include <semaphore>
#include <thread>

#include "platform/core/host_clock.h"
#include "platform/core/host_environment.h"
#include "platform/files/names.h"
#include "platform/files/resources.h"
#include "platform/ui/host_frame.h"
#include "platform/ui/host_input.h"
#include "platform/ui/host_qt.h"
#include "platform/ui/host_window.h"
#include "screens/sequence.h"
#include "shell/application.h"
#include "shell/fatal_exit.h"
#include "support/folders.h"

namespace {

using host::Activity;
using host::PlacedText;

constexpr int kClockRate = 10;
constexpr auto kPatience = std::chrono::seconds(60);

// Qt belongs for good to the thread that started it, so every program of this process runs on the same one.
// That thread and the test's take turns, and never run together.
struct Stage {
  std::binary_semaphore programsTurn{0};
  std::binary_semaphore testsTurn{0};
  std::function<void()> job;  // for the program's thread; with none, the program goes on
};

// On the program's thread: does jobs until the test lets the program go on.
void ServeTest(Stage& stage) {
  for (;;) {
    stage.testsTurn.release();
    stage.programsTurn.acquire();
    if (!stage.job) return;
    // The job is moved out before it runs. The job that starts a program is still running when the
    // program pauses and enters ServeTest again, and the next HandOver assigns `stage.job`, which
    // would otherwise destroy the function being executed.
    std::exchange(stage.job, nullptr)();
  }
}

Stage& TheStage() {
  static Stage& stage = *[] {
    auto* made = new Stage;
    std::thread([made] {
      for (;;) ServeTest(*made);
    }).detach();
    // Takes the release with which the new thread reports for work. Left over, it would let the
    // first HandOver return before its job was done.
    made->testsTurn.acquire();
    return made;
  }();
  return stage;
}

// For the test's thread alone: called on the program's thread, it would wait for a turn that only
// that same thread can give back.
void HandOver(std::function<void()> job = {}) {
  TheStage().job = std::move(job);
  TheStage().programsTurn.release();
  TheStage().testsTurn.acquire();
}

// ---- These run on the program's thread.

std::vector<PlacedText> FrontTexts() {
  return FrontWindow() ? host::TextsOf(FrontWindow()) : std::vector<PlacedText>();
}

std::string ScreenText() {
  std::string all;
  for (const PlacedText& text : FrontTexts()) all += ToUTF8(text.text) + "\n";
  std::ranges::replace(all, '\r', '\n');
  return all;
}

// A button comes before a heading with the same words.
std::optional<PlacedText> FindText(std::string_view words) {
  const CFString wanted = FromUTF8(words);
  std::vector<PlacedText> texts = FrontTexts();
  std::erase_if(texts, [&](const PlacedText& text) { return text.text.find(wanted) == CFString::npos; });
  // An exact match outranks a partial one, and a button outranks other texts among equals. With a
  // heading "Install", a button "Install" and a button "Easy Install", the search for "Install"
  // gives the second. Further ties go to the first text.
  const auto best = std::ranges::max_element(texts, {}, [&](const PlacedText& text) {
    return std::pair(text.text == wanted, text.control && text.control->IsButton());
  });
  return best == texts.end() ? std::nullopt : std::optional(*best);
}

Point Center(const Rect& rect) { return {(rect.top + rect.bottom) / 2, (rect.left + rect.right) / 2}; }

QWidget& FrontFrame() {
  QWidget* frame = host::FrameOf(FrontWindow());
  if (!frame) throw std::runtime_error("No window is open.");
  return *frame;
}

QPoint InFrame(Point local) {
  const QWidget& frame = FrontFrame();
  return host::WindowWidget(FrontWindow())->mapTo(&frame, host::ToQPoint(local));
}

void SendMouse(QTest::MouseAction action, Point local, EventModifiers modifiers = 0) {
  const Qt::MouseButton button = action == QTest::MouseMove ? Qt::NoButton : Qt::LeftButton;
  // Qt takes the origin to mean the middle of the window.
  const QPoint point = InFrame(local).isNull() ? QPoint(1, 1) : InFrame(local);
  QTest::mouseEvent(action, FrontFrame().windowHandle(), button, host::ToQtModifiers(modifiers), point);
}

void SendKey(int key, const QString& text, EventModifiers modifiers) {
  QTest::sendKeyEvent(QTest::Click, FrontFrame().windowHandle(), Qt::Key(key), text,
                      host::ToQtModifiers(modifiers));
}

QComboBox* PopupWith(const QString& item) {
  for (auto* popup : host::WindowWidget(FrontWindow())->findChildren<QComboBox*>()) {
    if (popup->isVisible() && popup->findText(item) >= 0) return popup;
  }
  throw std::runtime_error("No popup offers " + item.toStdString());
}

QAction* MenuCommand(const QString& item) {
  for (const QAction* title : FrontFrame().findChild<QMenuBar*>()->actions()) {
    for (QAction* command : title->menu()->actions()) {
      // A prefix is enough, so "Preferences" also finds "Preferences…". A disabled command or menu
      // is passed over.
      if (command->text().startsWith(item) && command->isEnabled() && title->menu()->isEnabled())
        return command;
    }
  }
  throw std::runtime_error("No menu offers " + item.toStdString());
}

QDialog* OpenChooser() { return qobject_cast<QDialog*>(QApplication::activeModalWidget()); }

// False for a dialog that wants no path.
bool EnterPath(QDialog& dialog, const QString& path) {
  if (qobject_cast<QFileDialog*>(&dialog)) {
    // Otherwise accepting the name of an existing file would raise a question, and the chooser
    // would stay open.
    static_cast<QFileDialog&>(dialog).setOption(QFileDialog::DontConfirmOverwrite);
    dialog.findChild<QLineEdit*>("fileNameEdit")->setText(path);
    return true;
  }
  if (!dialog.inherits("QPrintDialog")) return false;
  auto* printers = dialog.findChild<QComboBox*>("printers");
  // The last entry is the one that prints to a file, whose path goes into the field below.
  printers->setCurrentIndex(printers->count() - 1);
  dialog.findChild<QLineEdit*>("filename")->setText(path);
  return true;
}

}  // namespace

void OpenStockResources() {
  if (CurResFile() != kResFileNotOpened) return;
  // With an empty root the path below would be /Downloads on the real system.
  if (host::Root().empty()) throw std::runtime_error("The user driver needs a TestMachine.");
  const std::filesystem::path path = host::Root() + "/Downloads/Stock.rsrc";
  create_directories(path.parent_path());
  copy_file(BuildFolder() / "Installer.rsrc", path, std::filesystem::copy_options::overwrite_existing);
  const Result<FSSpec> file = FSPathMakeSpec(path.string());
  if (!file || !FSOpenResourceFile(*file))
    throw std::runtime_error("The stock resources could not be opened.");
}

// The test sees what the job throws.
void OnProgramsThread(const std::function<void()>& job) {
  std::exception_ptr failure;
  // An exception that left the program's thread would end the process, so it is carried across.
  // The captured references hold because HandOver returns after the job has finished.
  HandOver([&] {
    try {
      job();
    } catch (...) {
      failure = std::current_exception();
    }
  });
  if (failure) std::rethrow_exception(failure);
}

class UserDriver::Program {
 public:
  explicit Program(std::function<int()> main) {
    host::SetClockRate(kClockRate);
    host::SetViewer([this](Activity activity) { Look(activity); });
    // The program stops at its first look, so the constructor returns before anything has been
    // worked through. This must be set before HandOver, since the program looks from its first
    // moments.
    stopsWhen_ = [](Activity) { return true; };
    // `main` is moved into the job because the program usually goes on running after the
    // constructor has returned.
    HandOver([this, main = std::move(main)] {
      try {
        status_ = main();
      } catch (const FatalExit& exit) {
        status_ = exit.code;
      }
    });
  }

  ~Program() {
    isAbandoned_ = true;
    // Resumes the paused program, which finds isAbandoned_ set in Look and leaves by FatalExit.
    // The job in the constructor catches that and sets status_. As Look no longer pauses, HandOver
    // returns when the program is over.
    if (!status_) HandOver();
    // A run that restarts the computer leaves its screens up for the end of its process, which the next
    // test's run would share.
    Do(DisposeScreens);
    // Nobody looks any more. A viewer left behind would let engine code that a later test calls on its own
    // thread touch the windows, which belong to the program's thread, and wait for that thread for good.
    host::SetViewer(nullptr);
  }

  const std::optional<int>& status() const { return status_; }

  void Do(const std::function<void()>& action) { OnProgramsThread(action); }

  // The program takes the input before the test sees anything more.
  void Act(const std::function<void()>& action) {
    // After a WaitFor that stopped the program at work, mayInterrupt_ is true and the action
    // strikes right there. After an earlier action it is false, so of two clicks in a row the
    // second waits until the program has dealt with the first.
    if (!mayInterrupt_) Settle();
    Do(action);
    mayInterrupt_ = false;
  }

  // False when the program ends first.
  bool RunUntil(std::string_view aim, const std::function<bool(Activity)>& condition) {
    if (status_) return false;
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    bool isLate = false;
    // The lambda refers to locals of this call, so it is good for this HandOver alone. Whatever
    // resumes the program must first set a new condition or, like the destructor, isAbandoned_.
    stopsWhen_ = [&](Activity activity) {
      // The condition comes first, so one that is met just after the deadline still counts. Time
      // is checked only when the program looks.
      return condition(activity) || (isLate = std::chrono::steady_clock::now() > deadline);
    };
    HandOver();
    if (isLate) GiveUp(aim);
    mayInterrupt_ = !status_;
    return !status_;
  }

  void Settle() {
    RunUntil("the program to rest", [](Activity activity) { return activity != Activity::kWorking; });
  }

  // Stays where the program is when the condition holds already.
  void Await(std::string_view aim, const std::function<bool()>& condition, bool interrupts) {
    bool holds = false;
    // Skipped while input is pending, since the screen may still show what was there before it.
    // The kind of activity does not matter here, which lets a click follow a WaitFor that stopped
    // the program at work.
    if (mayInterrupt_) Do([&] { holds = condition(); });
    if (holds) return;
    if (RunUntil(aim, [&](Activity now) { return (interrupts || now != Activity::kWorking) && condition(); }))
      return;
    // The program has ended, but what it left behind may still meet the condition.
    Do([&] { holds = condition(); });
    if (!holds) GiveUp(aim);
  }

  [[noreturn]] void GiveUp(std::string_view aim) {
    std::string screen;
    Do([&] { screen = ScreenText(); });
    throw std::runtime_error("Waited in vain for " + std::string(aim) +
                             (status_ ? "; the program has ended." : ". On screen:\n" + screen));
  }

 private:
  void Look(Activity activity) {
    // A job done during a pause may cause another look. Pausing again there would give the test
    // its turn back with the job half done.
    if (isPaused_) return;
    if (!isAbandoned_ && stopsWhen_(activity)) {
      isPaused_ = true;
      ServeTest(TheStage());
      isPaused_ = false;
    }
    if (!isAbandoned_) return;
    if (QDialog* chooser = host::IsQtStarted() ? OpenChooser() : nullptr) chooser->reject();
    // No exception is thrown through Qt's own dialog loop. The rejected dialog returns to the
    // program first, and a later look ends it.
    if (activity != Activity::kInQtDialog) throw FatalExit{noErr};
  }

  std::function<bool(Activity)> stopsWhen_;
  std::optional<int> status_;
  bool mayInterrupt_ = false;  // the program has taken all input
  bool isPaused_ = false;
  bool isAbandoned_ = false;
};

UserDriver::UserDriver(TestMachine& machine, std::string_view bundle) {
  // Must precede the program's start, which happens within the constructor of Program.
  machine.Enter(bundle);
  program_ = std::make_unique<Program>(RunInstaller);
}

UserDriver::UserDriver(std::function<void()> routine) {
  OpenStockResources();
  program_ = std::make_unique<Program>([routine = std::move(routine)] {
    routine();
    return 0;
  });
}

// Defined here because Program is an incomplete type in the header, and unique_ptr needs the whole
// of it to delete it.
UserDriver::~UserDriver() = default;

void UserDriver::Do(const std::function<void()>& action) { program_->Do(action); }

// ---- Looking

std::string UserDriver::Text() {
  Settle();
  std::string text;
  Do([&] { text = ScreenText(); });
  return text;
}

PlacedText UserDriver::Locate(std::string_view text) {
  Settle();
  std::optional<PlacedText> found;
  Do([&] { found = FindText(text); });
  // Unlike Click, this does not wait for the text to turn up: what is missing once the program
  // rests fails the test.
  if (!found) program_->GiveUp(text);
  return *found;
}

Rect UserDriver::Find(std::string_view text) { return Locate(text).rect; }
bool UserDriver::IsEnabled(std::string_view button) { return IsControlActive(Locate(button).control); }
bool UserDriver::IsChecked(std::string_view button) { return GetControlValue(Locate(button).control) != 0; }

bool UserDriver::AsksForLatinInput() {
  Settle();
  bool latin = false;
  Do([&] {
    QWidget* field = FrontFrame().focusWidget();
    if (!field) return;
    // What an input method asks.
    QInputMethodQueryEvent query(Qt::ImHints);
    QCoreApplication::sendEvent(field, &query);
    latin = Qt::InputMethodHints(query.value(Qt::ImHints).toInt()).testFlag(Qt::ImhLatinOnly);
  });
  return latin;
}

WindowRef UserDriver::Front() {
  Settle();
  return FrontWindow();
}

Image UserDriver::Capture() {
  Settle();
  Image image;
  Do([&] {
    image = FrontWindow() ? host::ToImage(host::WindowWidget(FrontWindow())->grab().toImage()) : Image();
  });
  return image;
}

void UserDriver::Screenshot(std::string_view name) {
  const char* folder = std::getenv("QUENNELBRY_SCREENSHOTS");
  if (!folder) return;
  std::filesystem::create_directories(folder);
  const std::string path = std::string(folder) + "/" + std::string(name) + ".png";
  // A Qt chooser is not the front window, so it is looked for first. Act lets pending input take
  // effect before the picture is taken.
  program_->Act([&] { (OpenChooser() ? *OpenChooser() : FrontFrame()).grab().save(path.c_str()); });
}

// ---- Waiting

void UserDriver::WaitFor(std::string_view text) {
  program_->Await(
      text, [&] { return ScreenText().find(text) != std::string::npos; }, true);
}

void UserDriver::WaitUntil(const std::function<bool()>& condition) {
  program_->Await("a condition", condition, true);
}
void UserDriver::Settle() { program_->Settle(); }

bool UserDriver::HasEnded() {
  Settle();
  return program_->status().has_value();
}

int UserDriver::Finish() {
  // This condition never holds, so the program runs until it ends or time is up. The latter
  // throws, which is why status() has a value below.
  program_->RunUntil("the program to end", [](Activity) { return false; });
  return *program_->status();
}

// ---- Acting

void UserDriver::Click(std::string_view text, EventModifiers modifiers) {
  std::optional<PlacedText> found;
  const auto isReady = [&] {
    found = FindText(text);
    return found && (!found->control || IsControlActive(found->control));
  };
  program_->Await(text, isReady, false);
  // Await leaves the program where `found` was filled in, and Act does not run it on from there,
  // so the rectangle still fits the screen.
  ClickAt(Center(found->rect), modifiers);
}

void UserDriver::ClickItem(int item) {
  program_->Act([&] { SendMouse(QTest::MouseClick, Center(GetDialogItem(FrontWindow(), item).rect)); });
}

void UserDriver::ClickAt(Point where, EventModifiers modifiers) {
  program_->Act([&] { SendMouse(QTest::MouseClick, where, modifiers); });
}

void UserDriver::DoubleClickAt(Point where) {
  program_->Act([&] { SendMouse(QTest::MouseDClick, where); });
}

void UserDriver::Drag(Point from, Point to) {
  // Three separate actions, so that the program has handled the press before the move arrives, and
  // the move before the release.
  program_->Act([&] { SendMouse(QTest::MousePress, from); });
  program_->Act([&] { SendMouse(QTest::MouseMove, to); });
  program_->Act([&] { SendMouse(QTest::MouseRelease, to); });
}

void UserDriver::TurnWheel(Point where, int notches) {
  program_->Act([&] {
    // Qt counts 120 units to a notch, so -3 notches give -360, towards the bottom.
    QWheelEvent event(InFrame(where), FrontFrame().mapToGlobal(InFrame(where)), {},
                      {0, notches * QWheelEvent::DefaultDeltasPerStep}, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(FrontFrame().windowHandle(), &event);
  });
}

void UserDriver::Type(std::string_view text) {
  program_->Act([&] {
    for (const QChar character : QString::fromUtf8(text)) {
      const int special = character.unicode() < ' ' ? host::QtKeyFor(character.unicode()) : Qt::Key_unknown;
      // Qt's codes for letters are those of the capitals: "a" is sent as Key_A with the text "a".
      // All characters go in one action, without a rest between them.
      SendKey(special != Qt::Key_unknown ? special : character.toUpper().unicode(), character, 0);
    }
  });
}

void UserDriver::Press(uint8_t character, EventModifiers modifiers) {
  const int special = host::QtKeyFor(character);
  const bool types = special == Qt::Key_unknown;
  program_->Act([&] {
    // With the command key down no text is sent, so Command-Q arrives as Key_Q alone and types
    // nothing.
    SendKey(types ? std::toupper(character) : special,
            types && !(modifiers & cmdKey) ? QString(QChar(character)) : QString(), modifiers);
  });
}

void UserDriver::Choose(std::string_view item) {
  const QString text = QString::fromUtf8(item);
  QComboBox* popup = nullptr;
  program_->Act([&] {
    popup = PopupWith(text);
    SendMouse(QTest::MouseClick, host::ToPoint(popup->geometry().center()));
  });
  program_->Await(
      "the popup to open", [&] { return popup->view()->isVisible(); }, false);
  // Setting the index merely highlights the row in the open list; the Return key makes it the
  // popup's choice.
  program_->Act([&] {
    popup->view()->setCurrentIndex(popup->model()->index(popup->findText(text), 0));
    QTest::keyClick(popup->view(), Qt::Key_Return);
  });
}

void UserDriver::ChooseFromMenuBar(std::string_view item) {
  program_->Act([&] { MenuCommand(QString::fromUtf8(item))->trigger(); });
}

void UserDriver::CloseWindow() {
  // A close event is a request, as from the window's close box, so the program decides what
  // becomes of the window.
  program_->Act([] {
    QCloseEvent event;
    QCoreApplication::sendEvent(FrontFrame().windowHandle(), &event);
  });
}

void UserDriver::ChoosePath(const std::filesystem::path& path) {
  for (bool entered = false; !entered;) {
    // After a page set-up dialog was accepted, input is pending, so Await runs the program on
    // before it looks for the next chooser. Printing may thus take two rounds: one without a path,
    // one with it.
    program_->Await("a chooser", OpenChooser, false);
    program_->Act([&] {
      QDialog& dialog = *OpenChooser();
      entered = EnterPath(dialog, QFile::decodeName(path.c_str()));
      dialog.accept();
    });
  }
}

void UserDriver::CancelChooser() {
  program_->Await("a chooser", OpenChooser, false);
  program_->Act([] { OpenChooser()->reject(); });
}
