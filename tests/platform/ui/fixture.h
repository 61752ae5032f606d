// A machine with dialogs and menus for the tests of this folder.
#pragma once

#include <gmock/gmock.h>

#include "platform/core/byte_stream.h"
#include "platform/files/resources.h"
#include "support/user_driver.h"

class WindowTest : public testing::Test {
 protected:
  static constexpr ResID kForm = 100;
  static constexpr ResID kBlank = 101;  // a document window of 300 by 200
  static constexpr ResID kMenu = 102;
  enum FormItem { kOK = 1, kCancel, kName, kCity, kCheck, kLabel };

  WindowTest() {
    ResourceMap map;
    AddDialog(map, kForm,
              {{{160, 200, 186, 280}, DialogItemKind::kButton, "OK"},
               {{160, 110, 186, 190}, DialogItemKind::kButton, "Cancel"},
               {{20, 20, 36, 280}, DialogItemKind::kEditText, "Ren\x8E"},
               {{50, 20, 66, 280}, DialogItemKind::kEditText, ""},
               {{80, 20, 98, 280}, DialogItemKind::kCheckBox, "Tea & cake"},
               {{110, 20, 142, 280}, DialogItemKind::kStaticText, "Hello, ^0."}});
    AddDialog(map, kBlank, {{{}, DialogItemKind::kUser, ""}});
    ByteWriter menu;
    menu.U16(kMenu).Zeros(8).U32(~(1u << 3)).String("Fruit");
    for (const char* item : {"Apple", "Pear", "Sold out"}) menu.String(item).U8(0).U8(item[0]).Zeros(2);
    map.Add({.type = "MENU"_os, .id = kMenu, .data = menu.U8(0).bytes()});

    machine_.Put("Resources", "");
    WriteResourceFork(machine_.Spec("Resources"), map);
    EXPECT_TRUE(FSpOpenResFile(machine_.Spec("Resources")));
  }

  // Shows the blank window, and hands every event but its updates to `handle`, for good.
  static std::function<void()> Loop(std::function<void(WindowRef)> setUp,
                                    std::function<void(const EventRecord&)> handle = {}) {
    return [=] {
      const OwnedDialog window(GetNewDialog(kBlank));
      ShowWindow(window.get());
      BeginUpdate(window.get());
      SetPort(window.get());
      setUp(window.get());
      for (EventRecord event;;) {
        if (GetNextEvent(everyEvent ^ updateMask, event) && handle) handle(event);
      }
    };
  }

  // Adds a resource, or replaces one.
  void PutResource(Resource resource) {
    ResourceMap map = *GetResourceMap(CurResFile());
    map.Add(std::move(resource));
    CloseResFile(CurResFile());
    machine_.PutResourceFork("Resources", *map.Serialize());
    EXPECT_TRUE(FSpOpenResFile(machine_.Spec("Resources")));
  }

  TestMachine machine_;

 private:
  struct Item {
    Rect rect;
    DialogItemKind kind;
    std::string_view text;
  };

  static void AddDialog(ResourceMap& map, ResID id, const std::vector<Item>& items) {
    ByteWriter window, list;
    window.Write(BeRect({0, 0, 200, 300})).Zeros(10).U16(id).String("Test");
    list.U16(items.size() - 1);
    for (const Item& item : items) {
      list.U32(0).Write(BeRect(item.rect)).U8(uint8_t(item.kind)).String(item.text).AlignToWord();
    }
    map.Add({.type = "DLOG"_os, .id = id, .data = window.bytes()});
    map.Add({.type = "DITL"_os, .id = id, .data = list.bytes()});
  }
};
