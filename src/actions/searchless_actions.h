// The actions that have no target on disk.
#pragma once

#include "actions/action_engine.h"
#include "actions/action_entries.h"

// With the external code before and after it. The error is as it occurred, reported or not.
ActionResult RunSearchLessAction(const ActionSite& site);
