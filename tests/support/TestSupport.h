#pragma once

// Everything the tests share, in one include.
#include "support/FakeProcessRunner.h"
#include "support/FileFixture.h"
#include "support/FixedClock.h"
#include "support/FixturePlatform.h"
#include "support/ProgressSteps.h"
#include "support/RecordingDesktopServices.h"
#include "support/RecordingNotifier.h"
