// All that a Quennelbry Installer plug-in needs, in C99 or C++. It links against nothing. See
// docs/plug-ins.md.
//
// The installer's records are big-endian and unaligned, so their numbers are byte arrays here: read them with
// QnGet16 and QnGet32, and write them with QnSet16 and QnSet32. A text is a length byte and that many bytes.
#ifndef QUENNELBRY_PLUGIN_H
#define QUENNELBRY_PLUGIN_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#ifdef __cplusplus
extern "C" {
#define QN_EXPORT extern "C" __attribute__((visibility("default")))
#else
#define QN_EXPORT __attribute__((visibility("default")))
#endif

// NOLINTBEGIN(modernize-*): this is C too.
typedef uint8_t QnBe16[2];
typedef uint8_t QnBe32[4];
typedef QnBe32 QnReference;  // names memory of the installer's; 0 names none. See QnResolve.

static inline int16_t QnGet16(const QnBe16 field) { return (int16_t)(field[0] << 8 | field[1]); }
static inline uint32_t QnGet32(const QnBe32 field) {
  return (uint32_t)field[0] << 24 | (uint32_t)field[1] << 16 | (uint32_t)field[2] << 8 | field[3];
}
static inline void QnSet16(QnBe16 field, int value) {
  field[0] = (uint8_t)(value >> 8);
  field[1] = (uint8_t)value;
}
static inline void QnSet32(QnBe32 field, uint32_t value) {
  QnSet16(field, (int)(value >> 16));
  QnSet16(field + 2, (int)(value & 0xFFFF));
}

typedef uint8_t QnText[256];

// Fills `text` with the first 255 bytes of a C string, and returns it.
static inline const uint8_t* QnMakeText(QnText text, const char* string) {
  const size_t length = strlen(string);
  text[0] = (uint8_t)(length < sizeof(QnText) ? length : sizeof(QnText) - 1);
  memcpy(text + 1, string, text[0]);
  return text;
}

// The values of `message`.
enum {
  kQnStartup = 0,
  kQnInstallButton = 1,
  kQnRunStarts = 2,
  kQnRunEnds = 3,
  kQnBeforeItem = 4,
  kQnAfterItem = 5,
  kQnItemSize = 6,
  kQnChooseLanguage = 7,
  kQnPackagesChanged = 8,
  kQnDuringAction = 9,
  kQnQuit = 10,
  kQnStartupDone = 11
};

// The masks of `flags`.
enum {
  kQnStop = 0x01,              // set it to stop the run, or the installer; at kQnRunEnds, the run failed
  kQnCustomInstall = 0x02,     // what the user chose
  kQnWantsMovedFolder = 0x04,  // set it, and the next call has `movedVRefNum` and `movedDirID`
  kQnUninstall = 0x10
};

// The values of `forkMask`.
enum { kQnSkipItem = 0, kQnDataForkOnly = 1, kQnResourceForkOnly = 2, kQnBothForks = 3 };

// The masks of an entry's `flags`.
enum { kQnItemIsAction = 0x08, kQnItemInstalled = 0x04 };

// A catalog entry: a file, a folder or an action.
typedef struct QnFileItem {
  uint8_t name[33];
  uint8_t secondName[33];
  QnBe32 creationDate;
  QnBe32 modificationDate;
  QnBe32 installedDirID;  // in the parameter block, the destination of the call, which may be changed
  uint8_t reserved1[10];
  QnBe16 installedVRefNum;  // likewise
  uint8_t reserved2[8];
  QnBe32 dataLength;
  QnBe32 rsrcLength;
  uint8_t reserved3[20];
  QnBe32 fileType;
  QnBe32 fileCreator;
  uint8_t reserved4[8];
  uint8_t flags;
  uint8_t reserved5[15];
  QnReference actionData;
  uint8_t reserved6[14];
  QnBe16 uniqueID;
  uint8_t reserved7[4];
  QnBe32 version;
  uint8_t reserved8;
  uint8_t isFolder;
  uint8_t depth;
  uint8_t reserved9[23];
  uint8_t packageMap[32];  // bit n, from the top of the first byte: it belongs to package number n
  uint8_t reserved10[290];
} QnFileItem;

typedef struct QnPackage {
  uint8_t name[64];
  uint8_t description[256];
  uint8_t infoText[10];
  QnBe16 iconID;
  QnBe16 uniqueID;
  QnBe32 computedSize;
  uint8_t reserved1[5];
  uint8_t packageNumber;
  uint8_t reserved2;
  uint8_t checkState;  // 0 off, 1 on, 2 partly
  uint8_t reserved3[532];
  uint8_t level;
  uint8_t reserved4[167];
  QnBe32 extraSize;  // bytes that it needs besides its files
} QnPackage;

// What every call is given.
typedef struct QnParameters {
  QnBe16 version;  // 1000
  QnBe16 message;
  QnBe32 codeValue;  // from the archive's record for this plug-in
  QnBe32 flags;
  QnBe32 reserved1;
  QnBe16 installChoice;  // kQnStartup: 1 Easy, 2 Custom; kQnStartupDone: set it to minus a popup item
  QnBe16 packageCount;
  QnReference packages;  // QnPackage[packageCount]
  QnReference easyText;
  QnFileItem fileItem;  // a copy of the entry that the message is about; changes to it are taken back
  uint8_t event[16];
  QnBe32 easyDialog;
  QnBe16 itemHit;         // kQnChooseLanguage: the language; kQnPackagesChanged: set it when sizes changed
  QnBe16 forkMask;        // kQnBeforeItem and kQnItemSize: what to install of the entry
  QnReference fileItems;  // QnFileItem[fileItemCount]
  QnBe32 fileItemCount;
  QnBe16 movedVRefNum;
  QnBe32 movedDirID;
  QnBe16 logRefNum;  // 0: no log is open
  QnReference uninstallText;
  QnReference callBacks;  // QnCallBacks
  QnBe32 language;        // -1 until it is known
  QnBe32 region;
  uint8_t reserved2[44];
  QnBe16 appVRefNum;  // the installer's resource file
  QnBe32 appParID;
  uint8_t appName[64];
  uint8_t reserved3[16];
  QnReference sublaunchText;  // from a parent installer
  QnBe32 sublaunchTextLength;
  QnBe32 progressPercent;
  QnBe32 filesLeft;
} QnParameters;

// The settings that `SetInternals` changes.
#define QN_NO_READ_ME 0x80000000U
#define QN_AUTO_START 0x40000000U
#define QN_QUIT_ONLY_WORDING 0x20000000U
#define QN_DONE 0x10000000U

// Numbers here are in the host's own order.
typedef struct QnCallBacks {
  void (*AddStrToLogFile)(const uint8_t* text, uint8_t addSpace, uint8_t addReturn);
  // Whether the variable exists. `*value` is a reference to its bytes, which the installer keeps.
  uint8_t (*GetVariable)(const uint8_t* name, uint32_t* value);
  // -1 when there is no such variable.
  int16_t (*SetVariable)(const uint8_t* name, const uint8_t* value);
  void (*AddStrToDebugWindow)(const uint8_t* text, uint8_t flag);  // has no effect
  // Each setting in `which` becomes what `values` says.
  void (*SetInternals)(uint32_t which, uint32_t values);
  // Whether this machine meets the requirements of the entry with that index.
  uint8_t (*ValidateGestaltCallBack)(int32_t index, uint8_t* passes);
  void (*reserved)(void);  // null
  int16_t (*MyFindFolder)(int16_t vRefNum, uint32_t folderType, uint8_t createFolder, int16_t* foundVRefNum,
                          uint32_t* foundDirID);
  // UTF-8, for the caller to `free`; null when the entry has no long name. `encoding` may be null.
  char* (*GetItemLongName)(const QnFileItem* item, uint32_t* encoding);
} QnCallBacks;

// The installer fills this in when it loads the plug-in.
typedef void* (*QnResolver)(uint32_t reference, size_t* size);
__attribute__((weak, visibility("default"))) QnResolver qnResolver;

// The memory that a reference names, and its size unless `size` is null. Valid until the call returns.
static inline void* QnResolve(uint32_t reference, size_t* size) { return qnResolver(reference, size); }

// An item, which need not exist, by its folder and its name there. An empty name stands for the folder.
typedef struct QnFileSpec {
  QnBe16 vRefNum;
  QnBe32 parID;
  uint8_t name[64];
} QnFileSpec;

typedef char* (*QnPathMaker)(const QnFileSpec* item);
__attribute__((weak, visibility("default"))) QnPathMaker qnPathMaker;

// The item's path, for the caller to `free`; null when its folder does not exist.
static inline char* QnCopyPath(const QnFileSpec* item) { return qnPathMaker(item); }

static inline const QnCallBacks* QnGetCallBacks(const QnParameters* parameters) {
  return (const QnCallBacks*)QnResolve(QnGet32(parameters->callBacks), NULL);
}

// The updater is the bundle Resources/Updater_XCMD.bundle. It exports `int16_t main(QnUpdaterParameters*)`,
// which returns 0 or an error code.
typedef struct QnUpdaterParameters {
  QnBe16 version;               // 150
  QnReference updateFile;       // QnFileSpec: the update, in the temporary folder
  QnReference targetFile;       // QnFileSpec: the file to bring up to date
  QnReference outputFile;       // QnFileSpec: its name is empty until the updater fills it in
  QnBe16 flags;                 // set it to kQnTargetMovedAside, or leave it
  QnReference startCursor;      // QnProcedure
  QnReference stopCursor;       // QnProcedure
  QnReference handleEvents;     // QnProcedure: keeps the window alive during long work
  QnReference writeDebugText;   // like `AddStrToDebugWindow`
  QnReference progressDialog;   // opaque
  QnReference fileProgressBar;  // uint8_t: the percentage that `handleEvents` shows
} QnUpdaterParameters;

typedef void (*QnProcedure)(void);

// The target as it was now lies at `outputFile`, on the same volume, and a rollback is to bring it back.
enum { kQnTargetMovedAside = 14 };

// A plug-in is an object whose first field points to its functions. Info.plist names the factory that makes
// it.
#define QN_PLUGIN_TYPE_ID "5CD9484B-4A86-4CA2-A79A-1525A3B5F6E8"
#define QN_PLUGIN_INTERFACE_ID "00D5FBFE-3D3D-40E2-9DCB-92ED695834F8"

typedef struct QnUUID {
  uint8_t bytes[16];
} QnUUID;

typedef struct QnPlugInFunctions {
  void* reserved;
  int32_t (*queryInterface)(void* self, QnUUID interfaceID, void** found);
  uint32_t (*addRef)(void* self);
  uint32_t (*release)(void* self);
  void (*run)(QnParameters* parameters);
} QnPlugInFunctions;

typedef struct QnPlugIn {
  const QnPlugInFunctions* functions;
} QnPlugIn;

typedef void* (*QnFactory)(void* reserved, const QnUUID* typeID);

// These two serve an object that lives for ever.
static inline int32_t QnQueryInterface(void* self, QnUUID interfaceID, void** found) {
  static const QnUUID ours = {
      {0x00, 0xD5, 0xFB, 0xFE, 0x3D, 0x3D, 0x40, 0xE2, 0x9D, 0xCB, 0x92, 0xED, 0x69, 0x58, 0x34, 0xF8}};
  *found = memcmp(&interfaceID, &ours, sizeof ours) == 0 ? self : NULL;
  return *found ? 0 : -1;
}
static inline uint32_t QnCountReferences(void* self) { return self ? 1 : 0; }

// Defines the factory "QnPlugInFactory" for a plug-in whose work is done by `void run(QnParameters*)`.
#define QN_PLUGIN(run)                                                                     \
  QN_EXPORT void* QnPlugInFactory(void* reserved, const QnUUID* typeID) {                  \
    static const QnPlugInFunctions functions = {NULL, QnQueryInterface, QnCountReferences, \
                                                QnCountReferences, run};                   \
    static QnPlugIn plugIn = {&functions};                                                 \
    (void)reserved;                                                                        \
    (void)typeID;                                                                          \
    return &plugIn;                                                                        \
  }

// NOLINTEND(modernize-*)

#ifdef __cplusplus
}
#endif

#endif
