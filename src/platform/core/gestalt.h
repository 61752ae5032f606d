// What the machine says about itself.
#pragma once

#include "platform/core/errors.h"

constexpr OSErr gestaltUndefSelectorErr = -5551;

constexpr OSType gestaltSystemVersion = "sysv"_os;  // BCD
constexpr OSType gestaltSystemVersionMajor = "sys1"_os;
constexpr OSType gestaltSystemVersionMinor = "sys2"_os;
constexpr OSType gestaltSystemVersionBugFix = "sys3"_os;
constexpr OSType gestaltSysArchitecture = "sysa"_os;
constexpr OSType gestaltNativeCPUtype = "cput"_os;
constexpr OSType gestaltPhysicalRAMSize = "ram "_os;  // bytes, at most 2 GB less one
constexpr OSType gestaltLogicalRAMSize = "lram"_os;
constexpr OSType gestaltPhysicalRAMSizeInMegabytes = "ramm"_os;
constexpr OSType gestaltScriptMgrVersion = "scri"_os;
constexpr OSType gestaltAppleScriptAttr = "ascr"_os;  // not answered here
constexpr OSType gestaltAppleEventsAttr = "evnt"_os;
constexpr OSType gestaltMenuMgrAttr = "menu"_os;
constexpr OSType gestaltFSAttr = "fs  "_os;
constexpr OSType gestaltIconUtilitiesAttr = "icon"_os;
constexpr OSType gestaltOpenTpt = "otan"_os;
constexpr OSType gestaltQuickTimeVersion = "qtim"_os;
constexpr OSType gestaltCarbonVersion = "cbon"_os;
constexpr OSType gestaltAppearanceAttr = "appr"_os;

// Masks of the answers.
constexpr int32_t gestaltAppleScriptPresentMask = 0x01;
constexpr int32_t gestaltAppleEventsPresentMask = 0x01;
constexpr int32_t gestaltMenuMgrAquaLayoutMask = 0x02;
constexpr int32_t gestaltFSSupports2TBVolsMask = 0x20;
constexpr int32_t gestaltIconUtilitiesHasIconServicesMask = 0x04;

Result<int32_t> Gestalt(OSType selector);

// Whether the selector is answered with one of those bits set.
bool GestaltHas(OSType selector, int32_t mask);

// The bytes of memory that the host could still give, at most 2 GB less one.
int32_t FreeMem();
