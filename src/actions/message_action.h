// Questions whose text comes from the catalog.
#pragma once

#include "platform/core/handles.h"

struct FileItemRec;

// kUserStopped when the user chose the button that stands for Cancel.
OSErr HandleMessageItem(FileItemRec& entry);

bool IsActionConfirmed(Handle text);
