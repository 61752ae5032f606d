// A plug-in for the tests. It writes what it sees to standard error, and does what its code value says.
#include "probe.h"

#include <stdio.h>
#include <stdlib.h>

#include "quennelbry_plugin.h"

enum { kUserDomain = -32763, kDocumentsFolder = 0x646F6373, kFrench = 1, kSecondPopupItem = 2 };

static void PrintText(const char* label, const uint8_t* text) {
  fprintf(stderr, "%s %.*s\n", label, text[0], (const char*)text + 1);
}

static void PrintReference(const char* label, uint32_t reference) {
  size_t size = 0;
  const char* bytes = QnResolve(reference, &size);
  fprintf(stderr, "%s %.*s\n", label, (int)size, bytes ? bytes : "");
}

static void SurveyCatalog(const QnParameters* parameters, const QnCallBacks* calls) {
  const QnPackage* packages = QnResolve(QnGet32(parameters->packages), NULL);
  for (int i = 0; i < QnGet16(parameters->packageCount); ++i) PrintText("package", packages[i].name);

  const QnFileItem* items = QnResolve(QnGet32(parameters->fileItems), NULL);
  const int32_t count = (int32_t)QnGet32(parameters->fileItemCount);
  for (int32_t i = 0; i < count; ++i) {
    char* longName = calls->GetItemLongName(&items[i], NULL);
    if (longName) {
      fprintf(stderr, "item %s\n", longName);
    } else {
      PrintText("item", items[i].name);
    }
    free(longName);
    uint8_t passes = 0;
    calls->ValidateGestaltCallBack(i, &passes);
    fprintf(stderr, "  %u bytes, passes %d\n", QnGet32(items[i].dataLength), passes);
  }
  uint8_t passes = 1;
  fprintf(stderr, "beyond the last %d\n", calls->ValidateGestaltCallBack(count, &passes));
}

static void Survey(const QnParameters* parameters) {
  const QnCallBacks* calls = QnGetCallBacks(parameters);
  fprintf(stderr, "version %d\n", QnGet16(parameters->version));
  PrintText("resources", parameters->appName);
  PrintReference("easy text", QnGet32(parameters->easyText));
  SurveyCatalog(parameters, calls);

  QnText name, text;
  uint32_t value = 1;
  calls->GetVariable(QnMakeText(name, "Colour"), &value);
  PrintReference("variable", value);
  calls->SetVariable(name, QnMakeText(text, "green"));
  const int exists = calls->GetVariable(QnMakeText(name, "Unknown"), &value);
  fprintf(stderr, "unknown %d %u %d\n", exists, value, calls->SetVariable(name, text));
  calls->AddStrToDebugWindow(text, 1);
}

static void Redirect(QnParameters* parameters) {
  int16_t volume = 0;
  uint32_t folder = 0;
  if (QnGetCallBacks(parameters)->MyFindFolder(kUserDomain, kDocumentsFolder, 1, &volume, &folder) != 0)
    return;
  QnSet16(parameters->fileItem.installedVRefNum, volume);
  QnSet32(parameters->fileItem.installedDirID, folder);
}

static void WriteLog(const QnCallBacks* calls) {
  QnText text;
  calls->AddStrToLogFile(QnMakeText(text, "Probe"), 1, 0);
  calls->AddStrToLogFile(QnMakeText(text, "was here"), 0, 1);
}

// The three plug-ins with fixed names have no code value, so this one steers when a variable "Steer" exists.
static void Steer(QnParameters* parameters) {
  const QnCallBacks* calls = QnGetCallBacks(parameters);
  QnText name;
  uint32_t value = 0;
  if (!calls->GetVariable(QnMakeText(name, "Steer"), &value)) return;
  if (QnGet16(parameters->message) == kQnChooseLanguage) QnSet16(parameters->itemHit, kFrench);
  if (QnGet16(parameters->message) == kQnStartupDone) {
    QnSet16(parameters->installChoice, -kSecondPopupItem);
    calls->SetInternals(QN_AUTO_START, QN_AUTO_START);
  }
}

// With a variable "Insist", the last package is checked whenever the selection changes.
static void InsistOnLastPackage(QnParameters* parameters) {
  QnText name;
  uint32_t value = 0;
  if (QnGet16(parameters->message) != kQnPackagesChanged) return;
  if (!QnGetCallBacks(parameters)->GetVariable(QnMakeText(name, "Insist"), &value)) return;
  QnPackage* packages = QnResolve(QnGet32(parameters->packages), NULL);
  packages[QnGet16(parameters->packageCount) - 1].checkState = 1;
  QnSet16(parameters->itemHit, 1);
}

static void GoBackInsteadOfInstalling(QnParameters* parameters) {
  enum { kInstallButton = 1, kBackButton = 5 };
  if (QnGet16(parameters->itemHit) == kInstallButton) QnSet16(parameters->itemHit, kBackButton);
}

// While the Easy/Custom screen waits: a change of no setting on the first pass, the end of the wizard on the
// second.
static void ChangeInternals(const QnParameters* parameters) {
  static int passes = 0;
  if (QnGet16(parameters->message) != kQnInstallButton) return;
  const QnCallBacks* calls = QnGetCallBacks(parameters);
  fprintf(stderr, "pass %d, reserved %s\n", passes, calls->reserved ? "set" : "null");
  if (passes++ == 0) {
    calls->SetInternals(0, ~0U);
  } else {
    calls->SetInternals(QN_DONE | QN_AUTO_START, QN_DONE);
  }
}

static void Run(QnParameters* parameters) {
  switch (QnGet32(parameters->codeValue)) {
    case kProbeTrace: fprintf(stderr, "message %d\n", QnGet16(parameters->message)); break;
    case kProbeSurvey: Survey(parameters); break;
    case kProbeSkip: QnSet16(parameters->forkMask, kQnSkipItem); break;
    case kProbeDataOnly: QnSet16(parameters->forkMask, kQnDataForkOnly); break;
    case kProbeResourcesOnly: QnSet16(parameters->forkMask, kQnResourceForkOnly); break;
    case kProbeRedirect: Redirect(parameters); break;
    case kProbeStop: QnSet32(parameters->flags, QnGet32(parameters->flags) | kQnStop); break;
    case kProbeLog: WriteLog(QnGetCallBacks(parameters)); break;
    case kProbeParentText: PrintReference("parent says", QnGet32(parameters->sublaunchText)); break;
    case kProbeGoBack: GoBackInsteadOfInstalling(parameters); break;
    case kProbeInternals: ChangeInternals(parameters); break;
    default: break;
  }
  Steer(parameters);
  InsistOnLastPackage(parameters);
}

QN_PLUGIN(Run)

// Factories of broken plug-ins, named by Info.plist files that the tests write: an object without functions,
// and one whose functions lack the entry point.
QN_EXPORT void* QnHollowFactory(void* reserved, const QnUUID* typeID) {
  static QnPlugIn hollow = {NULL};
  (void)reserved;
  (void)typeID;
  return &hollow;
}

QN_EXPORT void* QnIdleFactory(void* reserved, const QnUUID* typeID) {
  static const QnPlugInFunctions functions = {NULL, QnQueryInterface, QnCountReferences, QnCountReferences,
                                              NULL};
  static QnPlugIn idle = {&functions};
  (void)reserved;
  (void)typeID;
  return &idle;
}
