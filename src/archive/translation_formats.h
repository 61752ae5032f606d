// The resources that translate a catalog. Those of one language all have the ID `gLanguageCode`.
#pragma once

#include "archive/file_item.h"

// 'tDat': how many records of each other resource apply.
struct TransData {
  BeI16 fileNameCount, packageCount, diskCount;
  BeI16 renameCount, findCount, messageCount, deleteCount, moveCount, aliasCount, copyCount;
  BeI16 friendlyCount;
  uint8_t spare[74] = {};
};
static_assert(sizeof(TransData) == 96);

// 'tDtx': the same for the remaining kinds of action.
struct TransDataEx {
  BeI16 subLaunchCount, launchURLCount, editTextCount, dockCount, permissionsCount, scriptCount;
  uint8_t spare[68] = {};
};
static_assert(sizeof(TransDataEx) == 80);

using TransName = PascalString<33>;  // also the record of 'tDsk'

// 'tFil'
struct TransFile {
  TransName fileName;
  BeU16 uniqueID;
  uint8_t spare[6] = {};
};
static_assert(sizeof(TransFile) == 42);

// 'tFfn'
struct TransFriendlyFile {
  Str255 friendlyName;
  BeU16 uniqueID;
};
static_assert(sizeof(TransFriendlyFile) == 258);

// 'tPak'
struct TranslatorPackageType {
  Str63 name;
  Str255 description;
  PascalString<9> infoText;
  uint8_t spare1[6] = {};
  BeU16 uniqueID;
  uint8_t spare2[522] = {};
};
static_assert(sizeof(TranslatorPackageType) == 860);

// The record of an action holds its unique ID, its names, a 16-bit length for each of its texts, and those
// texts. The action's own text comes first. One name is a `TransName`; two are a `Str32` each.
struct ActionTextFormat {
  OSType type;
  ActionKind kind;
  int nameCount;
  int textCount;
};

constexpr ActionTextFormat kMessageTexts = {"tMTx"_os, ActionKind::kMessage, 0, 3};
constexpr ActionTextFormat kFindTexts = {"tFTx"_os, ActionKind::kFind, 1, 1};
constexpr ActionTextFormat kDeleteTexts = {"tDeL"_os, ActionKind::kDelete, 1, 1};
constexpr ActionTextFormat kMoveTexts = {"tMoV"_os, ActionKind::kMove, 1, 1};
constexpr ActionTextFormat kDockTexts = {"tDoK"_os, ActionKind::kDockOrLogin, 1, 1};
constexpr ActionTextFormat kRenameTexts = {"tReN"_os, ActionKind::kRename, 2, 1};
constexpr ActionTextFormat kAliasTexts = {"tAlI"_os, ActionKind::kMakeAlias, 2, 1};
constexpr ActionTextFormat kCopyTexts = {"tCpy"_os, ActionKind::kCopy, 2, 1};
constexpr ActionTextFormat kSubLaunchTexts = {"tSla"_os, ActionKind::kSubLaunch, 1, 0};
constexpr ActionTextFormat kPermissionsTexts = {"tPrm"_os, ActionKind::kTestPermissions, 1, 0};
constexpr ActionTextFormat kLaunchURLTexts = {"tURL"_os, ActionKind::kLaunchURL, 0, 1};
constexpr ActionTextFormat kScriptTexts = {"tSct"_os, ActionKind::kUnixScript, 0, 1};
constexpr ActionTextFormat kEditTextTexts = {"tEta"_os, ActionKind::kEditText, 1, 3};
