// Users, groups and administrator rights.
#pragma once

#include <functional>

#include "platform/system/processes.h"

constexpr OSErr errAuthorizationDenied = -5023;  // no way to ask, or the wrong password
constexpr OSErr errAuthorizationCanceled = userCanceledErr;

// The real ones: root's in a privileged copy, whoever it acts as.
uint32_t GetUserID();
uint32_t GetGroupID();
// The user whose rights this process uses at the moment, and who owns what it makes.
uint32_t GetEffectiveUserID();

constexpr uint32_t kWheelGroup = 0;
constexpr uint32_t kStaffGroup = 20;
constexpr uint32_t kAdminGroup = 80;

// The host's number for one of those three; nothing when it has no such group.
std::optional<uint32_t> HostGroupID(uint32_t group);

// Whether the user belongs to one of those three. Root belongs to all.
bool UserIsInGroup(uint32_t group);

// The user who asked for this process's rights. Nothing when nobody did.
std::optional<uint32_t> GetConsoleUser();

// Takes on that user's effective IDs, groups and home folder. A failure changes nothing.
OSErr ActAsUser(uint32_t userID);
// Takes back this process's own.
void ActAsSelf();

// Whether this process has administrator rights without asking for them.
bool HasAdministratorRights();

// Asks for the rights where this process lacks them, starts the executable with them, and returns when it
// runs. `whileWaiting` is called many times a second while the user is being asked.
Result<ProcessSerialNumber> AuthorizationExecuteWithPrivileges(const FSSpec& executable,
                                                               const std::function<void()>& whileWaiting,
                                                               LaunchRole role = LaunchRole::kProgram);

// Makes the host forget a password that it may have remembered for this session.
void AuthorizationDestroyRights();
