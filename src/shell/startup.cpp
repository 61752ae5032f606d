#include "shell/startup.h"

#include "archive/catalog.h"
#include "archive/catalog_loader.h"
#include "archive/decompressor.h"
#include "archive/install_choices.h"
#include "archive/language.h"
#include "archive/localization.h"
#include "archive/selection_size.h"
#include "archive/variables.h"
#include "common/alerts.h"
#include "common/file_layer.h"
#include "common/number_text.h"
#include "common/paths.h"
#include "common/resource_files.h"
#include "common/unicode_text.h"
#include "install/pre_run.h"
#include "install/segments.h"
#include "platform/core/scope_exit.h"
#include "platform/core/text_utils.h"
#include "platform/files/bundles.h"
#include "registration/registration.h"
#include "screens/billboards.h"
#include "screens/candidate_volumes.h"
#include "screens/chrome.h"
#include "screens/destination.h"
#include "screens/destination_screen.h"
#include "screens/easy_screen.h"
#include "screens/finished_screen.h"
#include "screens/install_folder.h"
#include "screens/list_pictures.h"
#include "screens/progress.h"
#include "screens/sequence.h"
#include "screens/splash_screen.h"
#include "screens/text_screens.h"
#include "shell/event_suite.h"
#include "shell/external_code.h"
#include "shell/fatal_exit.h"
#include "shell/install_log.h"
#include "shell/main_loop.h"
#include "shell/menu_commands.h"
#include "shell/parameter_block.h"
#include "shell/run_state.h"
#include "shell/settings.h"
#include "shell/startup_checks.h"

bool gStartingUp = false;

namespace {

// The name that a first package has when its author did not choose one.
constexpr std::string_view kStandardEasyName = "Easy Install";

// What a run starts from. A process that runs the installer more than once finds it so each time too.
void ResetRunState() {
  gSeg1RefNum = 0;
  gDoneFlag = gNeedRestart = gDoRestart = gDoAskRestart = gDidShutDownApps = gHasAnyChildren = false;
  gAScriptInstall = gAutoStartInstall = gShowEasyDialog = false;
  gUSBInstaller = gIsSubInstaller = gWasPassedInstallLoc = gScriptHasSpoken = false;
  gReceivedAbortEvent = gUserQuit = false;
  gSublaunchExtra = LaunchOptions();
  gLogRefNum = 0;
  gSelectedSize = 0;
  gRecalcSelSize = true;
  gTotalSegments = 0;
  gDirID = fsRtDirID;
  gDestKind = DestKind::kVolumeRoot;
  gProgressDialog = nullptr;
  gPackIndexes.clear();
  gTemporaryFolderSpec.reset();
  gInstallerStatus = noErr;
  ForgetRecordedMessages();
  gPBExtern = PBExternRec();
}

[[noreturn]] void FailStartup(Message message, OSErr error) {
  InitCursor();
  GenericTellUser(message, error);
  MyExitToShell(error);
}

CFString InstallerName(const FSSpec& executable) {
  const Result<CFBundle> bundle = CFBundleGetMainBundle();
  const std::string name = bundle ? bundle->LocalizedInfoString("CFBundleName").value_or("") : "";
  return name.empty() ? FromMacRoman(executable.name) : FromUTF8(name);
}

FSSpec LocateInstaller() {
  const Result<FSSpec> executable = GetBundleExecutableFSSpec();
  if (!executable) FailStartup(msg::kCannotStart, executable.error());
  gArcName = InstallerName(*executable);
  gVolume = gOrigVRefNum = executable->vRefNum;
  gSourceDirID = gOrigDirID = executable->parID;
  return *executable;
}

void UseApplicationResources() {
  gAppResRefNum = CurResFile();
  SetResArray(ResSlot::kApplication, 0, gAppResRefNum);
}

void LoadSettings() {
  LoadMaxSearchableDiskSize();
  GetExtraCodeCalls();
  SetupExternCallBacks();
  if (!gInstallType.IsUnattended()) return;

  for (const ScreenFlag flag :
       {ScreenFlag::kNoEasyCustom, ScreenFlag::kNoStopButton, ScreenFlag::kNoFinished}) {
    gInstallType.screenFlags.Set(flag);
  }
  gInstallType.destinationMode = DestinationMode::kNoScreen;
  gAutoStartInstall = true;
  gUSBInstaller = true;
}

void PrepareExternalCode() {
  InitSpecialXCodes();
  if (const Result<FSSpec> file = GetResFileLocation(gAppResRefNum)) {
    gPBExtern.appVRefNum = file->vRefNum;
    gPBExtern.appParID = file->parID;
    gPBExtern.appName = file->name;
  }
}

void ReadArchive(const FSSpec& executable) {
  QARN4PB setup = {.selector = QARN4Selector::kInitialize, .flags = kQARN4AllocateBuffers};
  if (OSErr err = QARN4(setup)) FailStartup(msg::kCannotStart, err);

  const OSErr err = GetArchiveData(executable);
  if (err == dskFulErr) {
    if (const VolumeRec* volume = FindCandidateVolume(executable.vRefNum)) ParamText(volume->volName);
    FailStartup(msg::kDiskTooFull, err);
  }
  if (err != noErr) FailStartup(msg::kArchiveUnreadable, err);
  FixShadowInstallDisks();
  LoadRegistrationDestinations();
}

bool FirstPackageHasOwnName() {
  return !gPackages.empty() &&
         !EqualString(gPackages.front().name, kStandardEasyName, TextMatch::kIgnoreCaseAndMarks);
}

void ConvertLanguage2Encoding() {
  gEncoding = EncodingOfLanguage(gCopyRightLanguage);
  SetApplicationTextEncoding(gEncoding);
}

void ChooseLanguage() {
  gLanguageCode = kNotChosen;
  gRegionCode = kNotChosen;
  if (OSErr err = CheckCodeResource(CodeMessage::kChooseLanguage)) MyExitToShell(err);
  gPBExtern.itemHit = 0;
  if (gPBExtern.region >= 0) gRegionCode = gPBExtern.region;

  DoDynamicLocalization(LocalizationPass::kStartup);
  if (gPBExtern.language == kNotChosen) {
    gPBExtern.language = gLanguageCode >= kLanguageIDBase ? CurrentLanguage() : gLanguageCode;
  }
  if (gPBExtern.region == kNotChosen) gPBExtern.region = gRegionCode;
  ConvertLanguage2Encoding();
}

void ReplaceStartupVariables() {
  for (PackageRec& package : gPackages) {
    ReplaceVarsInStr_ROUTINE(package.name);
    ReplaceVarsInStr_ROUTINE(package.description);
    ReplaceVarsInStr_ROUTINE(package.infoText);
    ReplaceVarsInStr_ROUTINE(package.listHeader);
    ReplaceVarsInStr_ROUTINE(package.listFooter);
  }
  ReplaceVarsInHdl_ROUTINE(gPBExtern.easyText);
  ReplaceVarsInHdl_ROUTINE(gPBExtern.uninstallText);
  ReplaceVarsInStr_ROUTINE(gDefInstallLoc.name);
  ReplaceVarsInStr_ROUTINE(gInstallType.logFileName);
  GetInstallFolderName();
  ReplaceVarsInStr_ROUTINE(gInstallFolderName);
}

// Any screen ahead of the progress screen waits for the user, so the install cannot start by itself.
void AddOpeningScreen(DialogRef dialog) {
  if (!dialog) return;
  gAutoStartInstall = false;
  AddScreen(dialog);
}

// What was typed or clicked while a screen was being made was not meant for any of them.
void AddScreensAfterSplash() {
  FlushEvents(kMouseAndKeyMask);
  if (!CheckPrefBit(PrefBit::kNoReadMe)) SetupTextDialog(TextScreen::kReadMe);
  AddOpeningScreen(gReadMeDialog);
  FlushEvents(kMouseAndKeyMask);
  if (gSublaunchExtra.Has(LaunchScreen::kLicense)) SetupTextDialog(TextScreen::kLicense);
  AddOpeningScreen(gLicenseDialog);
  FlushEvents(kMouseAndKeyMask);
  if (gInstallType.destinationMode != DestinationMode::kNoScreen) SetupDestinationDialog();
  AddOpeningScreen(gDestinationDialog);
  if (!gInstallType.screenFlags.Has(ScreenFlag::kNoEasyCustom)) AddOpeningScreen(gEasyDialog);

  InitProgressWindow();
  AddScreen(gProgressDialog);
  if (!gInstallType.screenFlags.Has(ScreenFlag::kNoFinished)) InitFinishedScreen();
  if (gFinishedDialog) AddScreen(gFinishedDialog);
}

void BuildScreens(bool useFirstPackageName) {
  GetBillboards();
  SetupMenus();
  CreateEasyDialog();
  ShowCatalogToExternalCode();

  // A parent installer has its say before the other screens are made.
  Check4AppleEvents();
  SetupSplash(gMatchesFound);
  AddOpeningScreen(gSplashDialog);
  gInstallType.defaultInstallChoice = static_cast<int8_t>(std::abs(gInstallType.defaultInstallChoice));
  CreateInstallPopup(useFirstPackageName);
  AddScreensAfterSplash();
}

void OfferRegistration() {
  const bool isOffered = gInstallType.flowFlags.Has(FlowFlag::kOfferRegistration);
  if (!isOffered || !HasRegistrationDestinations() || !gLaunchedFromFinder) return;
  if (gInstallType.formTiming == FormTiming::kAtStartup) ShowRegistrationForm();
  if (gInstallType.flowFlags.Has(FlowFlag::kRegistrationMenu)) AddRegistrationMenuItem();
}

// The second byte of the number formats, when a product brings its own. The quote marks come from the
// user's language, whose file is the current one now.
void LoadNumberAndQuoteMarks() {
  const Bytes formats = GetResource("itl0"_os, 0).value_or(Bytes());
  if (formats.size() > 1) gThousands = AsText(formats).substr(1, 1);
  gLeftQuote = GetMessage(msg::kLeftQuote);
  gRightQuote = GetMessage(msg::kRightQuote);
}

// The plug-in may answer with the negated number of a popup item.
void CallStartupDoneCode() {
  gPBExtern.installChoice = 0;
  if (OSErr err = CheckCodeResource(CodeMessage::kStartupDone)) {
    CloseInstallerFiles();
    MyExitToShell(err);
  }
  if (gPBExtern.installChoice != 0) SelectInstallChoice(-gPBExtern.installChoice);
}

}  // namespace

void InitGlobals() {
  const ScopedValue startingUp(gStartingUp, true);
  ResetRunState();
  UseApplicationResources();
  CheckRequiredMachine();
  SetClassicAvailable();
  // While the application's own resource file is the current one: a translation brings no pictures of its
  // own.
  LoadListPictures();
  InitBulletGraphics();
  InitDiskGraphics();
  LoadSettings();

  // These two end with an alert when they fail, so they wait for the settings: before those, an unattended
  // run would leave the alert waiting for nobody, and end with a status that says that it succeeded.
  // (`CheckRequiredMachine` cannot fail here: this host always reports a system that is new enough.)
  CheckRequiredMemory();
  const FSSpec executable = LocateInstaller();
  GatherVolumes(GatherPass::kFirst);
  // Without a volume there is nowhere to install. Going on, a compressed catalog would find no volume for its
  // temporary file, and the message would then blame the installer's data, which is sound.
  if (gCandidateHdl.empty()) FailStartup(msg::kCannotStart, nsvErr);
  PrepareExternalCode();

  ReadArchive(executable);
  const bool useFirstPackageName = FirstPackageHasOwnName();  // before it is translated
  ChooseLanguage();
  CheckMinInstall();
  ReplaceStartupVariables();

  BuildScreens(useFirstPackageName);
  OfferRegistration();
  GetTextFileTypeCreator();
  PrecheckPackages();
  ShowDefaultInstallChoice();
  LoadNumberAndQuoteMarks();
  gShowEasyDialog = true;
  CallStartupDoneCode();
  LoadBackgroundPicture();
}

void CloseInstallerFiles() {
  if (gSeg1RefNum != 0) CloseFile(std::exchange(gSeg1RefNum, 0));
  CloseILRSFile(ResSlot::kApplication);
}
