// The question that comes before other applications are quit for an install or an uninstall.
#pragma once

#include "common/messages.h"

enum class QuitAnswer {
  kQuitThem = 1,
  kCancel = 5,
  kLeaveThemRunning = 99,  // go on all the same; chosen by holding Control, Option and Q
};

QuitAnswer AskToQuitApplications(Message question);
