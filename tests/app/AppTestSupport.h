#pragma once

// The shell's tests use the user-data tests' temporary documents folder.
#include "userdata/TemporaryDocuments.h"
