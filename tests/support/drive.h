// An input log driven again: a trip of a headless run driven again from the
// log it wrote, in a folder of its own, to the same record and end; and a log
// changed by hand made good again, as one who forges it would.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "files/digest.h"
#include "files/inputlog.h"
#include "files/triprecord.h"
#include "platform/dos.h"
#include "platform/headless/headless.h"
#include "tests/support/folder.h"

namespace testsupport {



}  // namespace testsupport
