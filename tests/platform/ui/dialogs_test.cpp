#include <csignal>

#include "fixture.h"
#include "platform/system/signals.h"
#include "platform/ui/choosers.h"
#include "platform/ui/host_events.h"
#include "platform/ui/host_frame.h"
#include "platform/ui/host_qt.h"
#include "platform/ui/menus.h"
#include "support/own_process.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

class Dialogs : public WindowTest {
 protected:
  std::function<void()> RunForm() {
    return [this] {
      const OwnedDialog form(form_ = GetNewDialog(kForm));
      SetDialogDefaultItem(form_, kOK);
      SetDialogCancelItem(form_, kCancel);
      for (;;) hits_.push_back(ModalDialog(form_));
    };
  }

  std::vector<int> TakeHits(UserDriver& user) {
    user.Settle();
    return std::exchange(hits_, {});
  }

  DialogRef form_ = nullptr;
  std::vector<int> hits_;
};

TEST_F(Dialogs, ReportClicksThatEndOnAnActiveControlAndTheStandardKeys) {
  ParamText("world");
  UserDriver user(RunForm());
  EXPECT_THAT(user.Text(), HasSubstr("Hello, world."));
  user.Screenshot("form");

  user.Click("Tea & cake");
  user.Press(kReturnCharCode);
  user.Press(kEscapeCharCode);
  user.Press('.', cmdKey);
  EXPECT_THAT(TakeHits(user), ElementsAre(kCheck, kOK, kCancel, kCancel));
  EXPECT_FALSE(user.IsChecked("Tea & cake"));

  user.Drag({170, 240}, {150, 240});
  EXPECT_THAT(TakeHits(user), IsEmpty());
  SetControlActive(GetDialogItem(form_, kOK).control, false);
  HideDialogItem(form_, kCancel);
  user.ClickAt({170, 240});
  user.ClickAt({170, 150});
  EXPECT_THAT(TakeHits(user), IsEmpty());
  user.Press(kReturnCharCode);
  user.Press(kEscapeCharCode);
  EXPECT_THAT(TakeHits(user), testing::Each(kName));
  EXPECT_EQ(GetDialogItemText(form_, kName), "Ren\x8E");
}

TEST_F(Dialogs, EditTheFieldThatHasTheFocus) {
  UserDriver user(RunForm());
  user.Type("\tZürich\b\bk\t");
  user.Settle();
  EXPECT_EQ(GetDialogItemUnicode(form_, kCity), u"Zürik");
  EXPECT_EQ(GetDialogItemText(form_, kCity), "Z\x9Frik");
  EXPECT_EQ(GetDialogItemSelection(form_, kName).end, 4);

  user.Type("Ann");
  user.ClickAt({58, 270});
  user.Type("!");
  user.Drag({28, 270}, {28, 20});
  user.Type("Bo");
  EXPECT_THAT(user.Text(), testing::StartsWith("Bo\nZürik!\n"));
}

TEST_F(Dialogs, AreNullWhenTheirResourcesAreCutShort) {
  for (const OSType type : {"DLOG"_os, "DITL"_os}) {
    const Bytes whole = *GetResource(type, kForm);
    for (size_t size = 0; size + 1 < whole.size(); ++size) {
      PutResource({.type = type, .id = kForm, .data = {whole.begin(), whole.begin() + size}});
      EXPECT_EQ(GetNewDialog(kForm), nullptr) << size;
    }
    PutResource({.type = type, .id = kForm, .data = whole});
  }
}

// Once a window has been opened in this process, there is a display for good.
class DialogsWithNoDisplay : public Dialogs {
 protected:
  void SetUp() override {
    SKIP_ONCE_WINDOWS_WERE_OPENED("An earlier test has opened windows in this process.");
  }
};

TEST_F(DialogsWithNoDisplay, GetTheirSafeAnswerAndNeverStartQt) {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) unsetenv(name);
  ParamText("nobody");
  DialogRef form = GetNewDialog(kForm);
  SetDialogDefaultItem(form, kOK);
  SetDialogCancelItem(form, kCancel);
  SetDialogItemProc(form, kLabel, [](DialogRef, int) { DrawThemeTextBox("Drawn", {0, 0, 16, 100}); });

  testing::internal::CaptureStderr();
  EXPECT_EQ(ModalDialog(form), kCancel);
  SetDialogSafeItem(form, kCheck);
  InstallDialogHandler(form, [&](int item) { hits_.push_back(item); });
  EventRecord event;
  GetNextEvent(everyEvent, event);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Drawn\nHello, nobody.\n");
  EXPECT_THAT(hits_, ElementsAre(kCheck));
  EXPECT_FALSE(NavChooseFolder({}));
  EXPECT_FALSE(host::IsQtStarted());
}

TEST_F(DialogsWithNoDisplay, GetTheirSafeAnswerWhenTheDisplayCannotBeReached) {
  for (const char* name : {"WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) unsetenv(name);
  setenv("DISPLAY", "no display at all", 1);
  DialogRef form = GetNewDialog(kForm);
  SetDialogCancelItem(form, kCancel);
  EXPECT_EQ(ModalDialog(form), kCancel);
}

TEST_F(Dialogs, GetTheirSafeAnswerWhenASignalEndsTheProgram) {
  CatchTerminationSignals();
  UserDriver user([&] {
    DialogRef form = GetNewDialog(kForm);
    SetDialogSafeItem(form, kCancel);
    hits_.push_back(ModalDialog(form));
  });
  EXPECT_FALSE(user.HasEnded());
  raise(SIGTERM);
  user.Finish();
  EXPECT_THAT(hits_, ElementsAre(kCancel));
  CatchTerminationSignals();  // takes the request back, for the tests that follow in this process
}

TEST_F(Dialogs, ASheetKeepsInputFromItsParentUntilItsHandlerDisposesOfIt) {
  int parentEvents = 0, quitRequests = 0;
  host::SetQuitRequestHandler([&] { ++quitRequests; });
  const auto showSheet = [&](WindowRef parent) {
    DialogRef sheet = CreateStandardSheet({.message = "Go on?", .otherTitle = "No"});
    InstallDialogHandler(sheet, [this, sheet](int item) {
      DisposeDialog(sheet);
      hits_.push_back(item);
    });
    ShowSheetWindow(sheet, parent);
  };
  UserDriver user(Loop(showSheet, [&](const EventRecord& event) { parentEvents += event.what != osEvt; }));
  user.ClickAt({190, 10});
  user.Type("x");
  user.CloseWindow();
  user.Click("No");
  EXPECT_THAT(TakeHits(user), ElementsAre(kStdCancelItemIndex));
  EXPECT_EQ(parentEvents + quitRequests, 0);

  user.ClickAt({190, 10});
  user.CloseWindow();
  user.Settle();
  EXPECT_EQ(parentEvents, 1);
  EXPECT_EQ(quitRequests, 1);
}

TEST_F(Dialogs, ADocumentWindowTakesOverTheHostWindowOfTheOneThatItReplaces) {
  UserDriver user(Loop([](WindowRef) {}));
  WindowRef first = user.Front();
  const QWidget* frame = host::FrameOf(first);
  user.Do([&] {
    HideWindow(first);
    ShowWindow(form_ = GetNewDialog(kForm));
  });
  EXPECT_TRUE(user.Sees("Tea & cake"));
  EXPECT_EQ(host::FrameOf(form_), frame);
}

TEST_F(Dialogs, MenusAndPopupsGiveTheItemChosen) {
  ControlRef popup = nullptr;
  const auto setUp = [&](WindowRef window) {
    InsertMenu(GetMenu(kMenu));
    MenuRef menu = GetMenu(kMenu);
    InsertMenuSeparator(menu, 0);
    popup = CreatePopupButtonControl(window, {20, 20, 46, 200}, menu);
  };
  UserDriver user(Loop(setUp, [&](const EventRecord& event) {
    if (event.IsKey()) return hits_.push_back(MenuKey(event).item);
    if (event.what != mouseDown) return;
    if (FindWindow(event) == WindowPart::inMenuBar) return hits_.push_back(MenuSelect(event).item);
    TrackControl(FindControl(event.window, GlobalToLocal(event.window, event.where)), event);
  }));
  user.ChooseFromMenuBar("Pear");
  user.Press('a', cmdKey);
  user.Press('s', cmdKey);
  user.Choose("Pear");
  EXPECT_THAT(TakeHits(user), ElementsAre(2, 1, 0));
  EXPECT_EQ(GetControlValue(popup), 3);
}

TEST_F(Dialogs, ChoosersNameTheItemByItsFolder) {
  machine_.PutFolder("opt/Tools");
  std::vector<std::optional<FSSpec>> chosen;
  UserDriver user(Loop([&](WindowRef window) {
    for (int i = 0; i < 3; ++i) chosen.push_back(NavChooseFolder({.message = "Where?"}));
    NavBeginPutFile(window, "Notes", [&](FolderID folder, const CFString& name) {
      chosen.emplace_back(ItemIn(folder, ToMacRoman(name)));
    });
  }));
  user.Screenshot("folder-chooser");
  user.ChoosePath(machine_.Path("opt/Tools"));
  user.ChoosePath(machine_.root());
  user.CancelChooser();
  user.ChoosePath(machine_.Path("opt/Copy"));
  user.Settle();
  EXPECT_THAT(chosen, ElementsAre(machine_.Spec("opt/Tools"),
                                  testing::Optional(testing::Field(&FSSpec::parID, fsRtParID)), std::nullopt,
                                  machine_.Spec("opt/Copy")));
}

}  // namespace
