#pragma once

// The toasts are their own package, shared with the undo service.
#include "velmo/app_toasts/app_toasts.h"
