#pragma once

#include "velmo/base/value_hash.h"
