#pragma once

// The publisher moved to base, beside Observable.
#include "velmo/base/latest_value_publisher.h"
