// The record through which external code sees the installer. include/quennelbry_plugin.h describes the same
// bytes to a plug-in's author.
#pragma once

#include "archive/file_item.h"
#include "platform/core/geometry.h"

enum class CodeMessage : int16_t {
  kStartup = 0,
  kInstallButton = 1,  // pressed, and at every idle pass of the Easy/Custom screen
  kRunStarts = 2,
  kRunEnds = 3,
  kBeforeItem = 4,
  kAfterItem = 5,
  kItemSize = 6,
  kChooseLanguage = 7,
  kPackagesChanged = 8,
  kDuringAction = 9,
  kQuit = 10,
  kStartupDone = 11,
};

enum class ExternFlag {
  kScratch = 0,     // the code's own, until the next call
  kUninstall = 27,  // what the install-type popup shows
  kWantsMovedFolder = 29,
  kCustom = 30,
  kStop = 31,  // stays set until a run starts or ends
};

enum class ForkMask : int16_t { kSkipItem = 0, kDataOnly = 1, kResourceOnly = 2, kBoth = 3 };

struct StoredEvent {
  BeU16 what;
  BeU32 message;
  BeU32 when;
  BePoint where;
  BeU16 modifiers;
};

constexpr uint16_t kExternVersion = 1000;

struct PBExternRec {
  bool WantsDataFork() const { return int(forkMask.value()) & int(ForkMask::kDataOnly); }
  bool WantsResourceFork() const { return int(forkMask.value()) & int(ForkMask::kResourceOnly); }
  bool SkipsItem() const { return forkMask == ForkMask::kSkipItem; }
  void ClearStopRequest() {
    flags.Clear(ExternFlag::kStop);
    flags.Clear(ExternFlag::kScratch);
  }

  BeU16 version = kExternVersion;
  BigEndian<CodeMessage> message;
  BeU32 codeValue;
  BitField<4, ExternFlag> flags;
  BeU32 reserved1;
  BeI16 installChoice;
  BeI16 packageCount;
  Handle packages;
  Handle easyText;
  FileItemRec fileItem;  // its installed volume and folder are the destination of the call
  StoredEvent event;
  BeU32 easyDialog;
  BeI16 itemHit;
  BigEndian<ForkMask> forkMask;
  Handle fileItems;
  BeU32 fileItemCount;
  BeI16 movedVRefNum;
  BeI32 movedDirID;
  BeI16 logRefNum;
  Handle uninstallText;
  Handle callBacks;
  BeI32 language = -1;
  BeI32 region = -1;
  BeU32 reserved2[4];
  uint8_t reserved3[28] = {};
  BeI16 appVRefNum;
  BeI32 appParID;
  Str63 appName;
  uint8_t reserved4[16] = {};
  Handle sublaunchText;
  BeU32 sublaunchTextLength;
  BeU32 progressPercent;
  BeU32 filesLeft;
};
static_assert(sizeof(PBExternRec) == 764 && FixedLayout<PBExternRec>);
static_assert(offsetof(PBExternRec, event) == 562 && offsetof(PBExternRec, callBacks) == 606);

extern PBExternRec gPBExtern;

// Makes the table of routines that plug-ins call, and enters it in the record.
void SetupExternCallBacks();

// Enters the packages, the entries and the Easy/Custom dialog in the record.
void ShowCatalogToExternalCode();
