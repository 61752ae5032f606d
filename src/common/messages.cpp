#include "common/messages.h"
