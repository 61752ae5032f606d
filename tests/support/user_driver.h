// A person in front of the program, which runs offscreen in this process.
//
//     machine.Write(bundle);
//     UserDriver user(machine);
//     user.Click("Continue");
//     EXPECT_THAT(user.Text(), HasSubstr("Read Me"));
//
// The program runs only during the driver's calls, so in between a test may read its globals and change the
// machine. Texts are UTF-8, and points are local to the front window or sheet. What does not come about
// within a minute fails the test with an exception that tells what is on screen.
#pragma once

#include <functional>
#include <memory>

#include "platform/ui/dialogs.h"
#include "support/test_machine.h"

namespace host {
struct PlacedText;
}

// On the test's machine, unless a resource file is open already.
void OpenStockResources();

// Calls `job` on the thread where the programs of drivers run, and waits for it. Qt belongs for good to the
// thread that first touched it, so whatever may touch Qt in a test without a driver, such as an action that
// makes an icon, must go through here.
void OnProgramsThread(const std::function<void()>& job);

class UserDriver {
 public:
  // Runs the installer of a bundle that has been written. The clock runs ten times as fast as real time.
  explicit UserDriver(TestMachine& machine, std::string_view bundle = TestMachine::kBundle);
  // Runs any routine that shows something on the test's machine, with the stock resources open unless a
  // resource file already is.
  explicit UserDriver(std::function<void()> routine);
  // A program that is still running is ended by a fatal exit.
  ~UserDriver();

  // ---- Looking. Each first lets the program run until it waits for the user.

  // The front window's or sheet's texts, drawn or in controls, a line for each, from the top down.
  std::string Text();
  bool Sees(std::string_view text) { return Text().find(text) != std::string::npos; }
  // Where a text is: one that equals `text`, else one that contains it.
  Rect Find(std::string_view text);
  bool IsEnabled(std::string_view button);
  bool IsChecked(std::string_view button);
  // Whether the field that takes the keys asks the host's input methods for Latin letters alone.
  bool AsksForLatinInput();
  WindowRef Front();
  Image Capture();  // of the front window or sheet
  // Saves NAME.png in the folder that QUENNELBRY_SCREENSHOTS names, when that is set.
  void Screenshot(std::string_view name);

  // ---- Waiting. These two may stop the program in the middle of its work, where a click can then follow.

  void WaitFor(std::string_view text);
  void WaitUntil(const std::function<bool()>& condition);
  // Until the program waits for the user, or has ended.
  void Settle();
  bool HasEnded();
  // Until it has ended. The result is the installer's exit status.
  int Finish();

  // ---- Acting

  // Waits for an active control or a drawn text with those words.
  void Click(std::string_view text, EventModifiers modifiers = 0);
  void ClickItem(int item);
  void ClickAt(Point where, EventModifiers modifiers = 0);
  void DoubleClickAt(Point where);
  void Drag(Point from, Point to);
  void TurnWheel(Point where, int notches);  // positive scrolls towards the top
  void Type(std::string_view text);
  // A character or one of the k…CharCode keys.
  void Press(uint8_t character, EventModifiers modifiers = 0);
  // From the popup that has such an item.
  void Choose(std::string_view item);
  void ChooseFromMenuBar(std::string_view item);
  void CloseWindow();

  // Answers the folder, file or save chooser with a host path, or the print dialog with a PDF file to write.
  // A page set-up dialog on the way is accepted.
  void ChoosePath(const std::filesystem::path& path);
  void CancelChooser();

  // Calls `action` where the program runs. Whatever touches a window or a picture on screen must go through
  // here. It must not wait for events.
  void Do(const std::function<void()>& action);

 private:
  class Program;

  host::PlacedText Locate(std::string_view text);

  std::unique_ptr<Program> program_;
};
