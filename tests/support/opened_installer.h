// An installer on a machine of its own, whose resources this process has opened as start-up would.
#pragma once

#include <gmock/gmock.h>

#include "archive/catalog_loader.h"
#include "archive/decompressor.h"
#include "common/resource_files.h"
#include "platform/files/volumes.h"
#include "screens/candidate_volumes.h"
#include "shell/main_loop.h"
#include "shell/multi_cd.h"
#include "shell/run_state.h"
#include "support/bundle_writer.h"
#include "support/test_machine.h"

class OpenedInstaller : public TestMachine {
 public:
  explicit OpenedInstaller(const Bundle& bundle) {
    Write(bundle);
    Enter(kBundle);
    gAppResRefNum = *FSOpenResourceFile(InContents("Resources/Installer.rsrc"));
    ClearResArray(ResSlot::kApplication);
    SetResArray(ResSlot::kApplication, 0, gAppResRefNum);
    gDoneFlag = false;          // an installer that ran before in this process may have ended
    gInstallerWasOnCD = false;  // or have been a CD's copy, which lets go of the first segment
    GetExtraCodeCalls();
    gCandidateHdl = {{.vRefNum = Folder().vRefNum}};
  }

  OSErr LoadArchive() const {
    QARN4PB setup = {.selector = QARN4Selector::kInitialize, .flags = kQARN4AllocateBuffers};
    QARN4(setup);
    return GetArchiveData(InContents("MacOS/Installer"));
  }

 private:
  FSSpec InContents(const std::string& path) const {
    return Spec(std::string(kBundle) + "/Contents/" + path);
  }
};
